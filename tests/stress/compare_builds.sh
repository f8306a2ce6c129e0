#!/usr/bin/env bash
# Two builds of the tool, and of the checker, must behave the same: run by
# hand when a change must not alter one byte of behaviour (not part of
# CTest). Both builds run on a corpus, and every result is compared: the
# script, the command file that "-ATO" rewrites, the files left behind, the
# messages and the exit status; with strace installed, also the sequence
# of file system calls with their sizes, on which the fault sweeps rely.
#
# The corpus: the benchmark mixes of several sizes (bench/make_commands,
# with and without --users, and --short),
# random bytes, random command files with lone CRs, CR CR LF, zero bytes,
# 0x1A in the middle and at the seams of a stream buffer, "#" marks and
# lines longer than a buffer, the DOS fixtures and the fuzz seeds. Each file
# is converted as the command file and as the header file, filtered with
# "-ATO" and checked.
#
# Usage: tests/stress/compare_builds.sh OLD_TOOL NEW_TOOL [OLD_CHK NEW_CHK]
# MAKE_COMMANDS names the generator (default build-bench/bench/make_commands,
# made by: cmake --preset bench && cmake --build --preset bench); BUFFER the
# stream buffer size of the builds (default 131072); SEED the random corpus
# (default 1). Prints one line per difference and a summary; exits 1 when
# anything differs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -ne 2 ] && [ $# -ne 4 ]; then
  echo "usage: $0 OLD_TOOL NEW_TOOL [OLD_CHK NEW_CHK]" >&2
  exit 2
fi
old_tool=$(realpath "$1")
new_tool=$(realpath "$2")
old_chk=""
new_chk=""
if [ $# -eq 4 ]; then
  old_chk=$(realpath "$3")
  new_chk=$(realpath "$4")
fi
make_commands=${MAKE_COMMANDS:-$root/build-bench/bench/make_commands}
buffer=${BUFFER:-131072}
seed=${SEED:-1}
for program in "$old_tool" "$new_tool" $old_chk $new_chk "$make_commands"; do
  [ -x "$program" ] || { echo "$0: $program is missing or not a program" >&2; exit 2; }
done
tracing=0
command -v strace >/dev/null && tracing=1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-compare.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
corpus=$scratch/corpus
mkdir -p "$corpus"

# ---- The corpus.
for bytes in 0 1000 50000 $((buffer * 2 + 77)) 1000000; do
  "$make_commands" "$bytes" > "$corpus/mix-$bytes.txt"
  "$make_commands" "$bytes" --end > "$corpus/mix-$bytes-end.txt"
  "$make_commands" "$bytes" --users > "$corpus/users-$bytes.txt"
  "$make_commands" "$bytes" --short > "$corpus/short-$bytes.txt"
done
cp "$root"/tests/dos/fixtures/*.TXT "$corpus/"
for seed_file in "$root"/tests/fuzz/corpus/*/*; do
  cp "$seed_file" "$corpus/seed-$(basename "$(dirname "$seed_file")")-$(basename "$seed_file")"
done
python3 - "$corpus" "$buffer" "$seed" <<'EOF'
import random, sys
corpus, buffer, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
words = [b"FORUM", b"READ", b"MAIL", b"SEND", b"SIG", b"EXIT", b"OFF", b"QUIT",
         b"UP", b"TL", b"NEWS", b"(A B)", b"-x", b"'note", b";c", b"A,B/C",
         b"\x82\xa0", b"\xff", b"##", b"#"]
ends = [b"\r\n"] * 8 + [b"\n", b"\r", b"\r\r\n", b"\n\r", b""]

def line():
    n = rng.choice([0, 1, 2, 3, 5, 8, 20, 40])
    text = b" ".join(rng.choice(words) for _ in range(n))
    roll = rng.random()
    if roll < 0.05:
        text += b"x" * rng.choice([126, 127, 128, 254, 300, 3000])
    elif roll < 0.08:
        text += b"\0" + rng.choice(words)
    elif roll < 0.10:
        text = b"#" + text
    return text + rng.choice(ends)

def text_of(size):
    out = bytearray()
    while len(out) < size:
        out += line()
    return bytes(out[:size])

def write(name, data):
    with open(f"{corpus}/{name}", "wb") as f:
        f.write(data)

for i in range(60):
    write(f"random-bytes-{i}.bin",
          bytes(rng.randrange(256) for _ in range(rng.choice([1, 17, 500, 5000, 70000]))))
for i in range(120):
    write(f"random-commands-{i}.txt", text_of(rng.choice([10, 300, 4000, 40000, 300000])))
# 0x1A in the middle, and just before, at and after each buffer seam.
for i, at in enumerate([1000, buffer - 2, buffer - 1, buffer, buffer + 1, 2 * buffer - 1]):
    base = text_of(2 * buffer + 5000)
    write(f"ctrlz-{i}-text-after.txt", base[:at] + b"\x1a" + base[at:])
    write(f"ctrlz-{i}-last.txt", base[:at] + b"\x1a")
    write(f"ctrlz-{i}-marks-after.txt", base[:at] + b"\x1a" * 4)
# CR LF and a lone CR split by a seam, after a marked line.
for i, at in enumerate([buffer - 3, buffer - 2, buffer - 1, buffer]):
    for end in (b"\r\n", b"\r", b"\r\r\n", b"\n"):
        head = text_of(at)
        write(f"seam-{i}-{len(end)}-{end[-1]}.txt",
              head + b"#mark" + end + b"KEEP 2\r\n" + text_of(1000))
# Lines longer than a buffer: marked early, late, as the last character, not at all.
for i, long_line in enumerate([b"#" + b"A" * (buffer + 10),
                               b"A" * (buffer + 10) + b"#z",
                               b"A" * (buffer + 10) + b"#",
                               b"A" * (2 * buffer + 3),
                               b"A" * 100 + b"\0#" + b"A" * buffer]):
    for end in (b"\r\n", b"\r", b"\r\r\n", b"\n", b""):
        write(f"long-{i}-{len(end)}.txt",
              b"KEEP 1\r\n" + long_line + end + b"KEEP 2\r\nEXIT\r\n")
EOF

# ---- The runs.
header=$scratch/HEADER.TXT
printf '%s\r\n' "' compare header" 'LOG = "ON"' > "$header"
commands=$scratch/COMMANDS.TXT
printf '%s\r\n' 'SIG me' 'FORUM READ 12' 'EXIT' > "$commands"

# Runs "$@" in the folder $1 (shifted), and leaves there: out (standard
# output and error), status, and with strace, calls (the file calls).
run_in() {
  local dir=$1
  shift
  (
    cd "$dir"
    set +e
    if [ "$tracing" = 1 ]; then
      strace -qq -o calls.raw -e trace=openat,read,write,close,unlink,unlinkat,lseek,fstat,newfstatat,statx,ftruncate \
        -e signal=none -s 0 "$@" > out 2>&1
    else
      "$@" > out 2>&1
    fi
    echo $? > status
    if [ -f calls.raw ]; then
      sed -E 's/0x[0-9a-f]+/ADDR/g' calls.raw > calls
      rm -f calls.raw
    fi
  )
}

differences=0
cases=0
# Compares the folders $1 and $2 after a run, for the case named $3.
compare_dirs() {
  cases=$((cases + 1))
  if ! diff -r "$1" "$2" > "$scratch/diff" 2>&1; then
    differences=$((differences + 1))
    echo "DIFFERENT: $3"
    head -5 "$scratch/diff"
  fi
}

# One case: the same command for each build in a fresh folder of the same
# name (the tool shows full names), with the files named in $setup copied
# in first (as NAME=SOURCE). $1 is TOOL or CHECK, the rest the arguments.
one_case() {
  local name=$1 setup=$2
  shift 2
  local side
  for side in old new; do
    rm -rf "$scratch/run" "$scratch/$side"
    mkdir "$scratch/run"
    local pair
    for pair in $setup; do
      cp "${pair#*=}" "$scratch/run/${pair%%=*}"
    done
    local program=$old_tool
    [ "$side" = new ] && program=$new_tool
    if [ "$1" = CHECK ]; then
      program=$old_chk
      [ "$side" = new ] && program=$new_chk
    fi
    run_in "$scratch/run" "$program" "${@:2}"
    mv "$scratch/run" "$scratch/$side"
  done
  compare_dirs "$scratch/old" "$scratch/new" "$name"
}

for file in "$corpus"/*; do
  base=$(basename "$file")
  one_case "convert $base" "CMD.TXT=$file HDR.TXT=$header" \
    TOOL CMD.TXT WORK.TMP HDR.TXT OUT.SCR
  one_case "convert with header $base" "CMD.TXT=$commands HDR.TXT=$file" \
    TOOL CMD.TXT WORK.TMP HDR.TXT OUT.SCR
  one_case "-ATO $base" "CMD.TXT=$file" TOOL CMD.TXT WORK.TMP -ATO
  if [ -n "$old_chk" ]; then
    one_case "check $base" "CMD.TXT=$file" CHECK CMD.TXT
  fi
done
# The messages of a run that fails: a missing file, a name used twice.
one_case "missing command file" "HDR.TXT=$header" TOOL CMD.TXT WORK.TMP HDR.TXT OUT.SCR
one_case "work file is the header" "CMD.TXT=$commands HDR.TXT=$header" \
  TOOL CMD.TXT HDR.TXT HDR.TXT OUT.SCR
one_case "-ATO of a missing file" "" TOOL CMD.TXT WORK.TMP -ATO

echo "$cases cases, $differences different$([ "$tracing" = 1 ] && echo ", file calls compared")"
[ "$differences" = 0 ]
