#!/usr/bin/env bash
# The DOS programs' times in DOSBox with a fixed emulated speed (the
# `cycles` setting, so that a busy machine moves the figure little): a
# conversion (CMD2SCR.COM) and a check (CMD2CHK.COM) of the same 200 kB
# bench mix, each in a DOSBox start of its own, less the time of a start
# that runs nothing, and the ratio of the two.
# Input: the dos preset's build (build-dos, or DOS_BUILD_DIR) and the bench
# preset's make_commands. CYCLES (default 20000) sets the speed.
# --smoke: a 10 kB file, to show the script works.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$bench_root/tests/dos/dosbox.sh"
dos_build=${DOS_BUILD_DIR:-$bench_root/build-dos}
[ -x "$make_commands" ] || die "$make_commands is missing; build the bench preset first"
require_dosbox "$dos_build/CMD2SCR.COM" "$dos_build/CMD2CHK.COM"
need_command /usr/bin/time time

bytes=200000
[ "$smoke" = 1 ] && bytes=10000
cycles=${CYCLES:-20000}

# Runs DOSBox on the batch lines given in $2 in the folder $1 and prints
# the seconds it took.
seconds_of() {
  local base=$PWD/$1 lines=$2
  mkdir -p "$base/c" "$base/d" "$base/home"
  cp "$dos_build/CMD2SCR.COM" "$dos_build/CMD2CHK.COM" cmd.txt hdr.txt \
    "$base/c/"
  printf '%s\r\n' "@echo off" "$lines" > "$base/d/RUN.BAT"
  write_dosbox_conf "$base"
  sed -i "s/^cycles=max$/cycles=fixed $cycles/" "$base/dosbox.conf"
  /usr/bin/time -f %e -o "$base/seconds" bash -c \
    "$(declare -f run_dosbox); run_dosbox '$base' 600" ||
    die "DOSBox failed: $lines"
  cat "$base/seconds"
}

cd "$scratch"
"$make_commands" "$bytes" --end > cmd.txt
make_header hdr.txt
[ "$smoke" = 1 ] && echo "smoke run: these figures mean nothing"
echo "command file: $(file_size cmd.txt) bytes; cycles=fixed $cycles"
empty=$(seconds_of empty "rem")
conversion=$(seconds_of conversion "CMD2SCR.COM CMD.TXT WORK.TMP HDR.TXT SCR.TXT")
check=$(seconds_of check "CMD2CHK.COM CMD.TXT > FOUND.TXT")
[ -s check/c/FOUND.TXT ] || die "the check wrote no findings"
[ -s conversion/c/SCR.TXT ] || die "the conversion wrote no script"
awk -v e="$empty" -v c="$conversion" -v k="$check" 'BEGIN {
  printf "DOSBox start alone: %.2f s\n", e
  printf "conversion: %.2f s\ncmd2chk: %.2f s\n", c - e, k - e
  printf "cmd2chk / conversion: %.2f\n", (k - e) / (c - e) }'
