#!/usr/bin/env bash
# Whole-process comparisons, timed with hyperfine in one run, printed as
# ratios (the machine is shared, so only ratios from one run mean much):
#   conversion vs the copy floor (the same bytes moved, nothing computed),
#   on each corpus (the bench mix, --users, --short), and beside it vs the
#   one-copy floor (header and body into the script in one copy),
#   conversion vs bench/translate.awk under mawk and gawk,
#   -ATO vs its copy floor (the command file copied to the work file, the
#   filtered text, made beforehand, copied back, the work file deleted),
#   -ATO vs grep -v '#' into a file and a copy back;
#   and, for the conversions, -ATO and their floors, the user time, the
#   kernel time and the rest of the wall time (waits) as parts of the
#   floor's wall time.
# Input: generated command files of about 50 MB (CR LF) and a small header.
# The conversions and -ATO are timed in several rounds, their commands
# interleaved within each, and each ratio is the median of the rounds'
# ratios (a busy machine moves single rounds as much as the gaps measured).
# --smoke: a tiny input and two runs each, to show the script works.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_built
need_command hyperfine hyperfine
need_command mawk mawk
need_command gawk gawk

bytes=50000000 runs=10 awk_runs=3 warmup=2 rounds=5 round_runs=3
[ "$smoke" = 1 ] && bytes=20000 runs=2 awk_runs=2 warmup=0 rounds=2 round_runs=2

cd "$scratch"
"$make_commands" "$bytes" --end > cmd
"$make_commands" "$bytes" --end --users > users.cmd
"$make_commands" "$bytes" --end --short > short.cmd
cp cmd cmd.orig
make_header hdr
: > empty
# The body of the script, made beforehand for the copy floor.
"$tool" cmd work empty body
"$tool" cmd work hdr script
for corpus in users short; do
  "$tool" "$corpus.cmd" work empty "$corpus.body"
done

# The awk program must give the tool's script before its time counts.
for awk in mawk gawk; do
  LC_ALL=C $awk -f "$bench_root/bench/translate.awk" hdr cmd > "$awk.scr"
  cmp -s script "$awk.scr" || die "$awk output differs from the tool's"
done
# No generated line has a "#" as its last character, and -ATO judges each
# line whole, however long, so -ATO and grep agree.
cp cmd ato.cmd
"$tool" ato.cmd work -ATO
# The filtered text, made beforehand for the -ATO copy floor.
cp ato.cmd kept
LC_ALL=C grep -v '#' cmd > grep.cmd || true
cmp -s ato.cmd grep.cmd || die "-ATO output differs from grep's"

export LC_ALL=C
# The awk programs take seconds a run, so they get fewer runs, and their
# ratio is taken against the conversion timed beside them.
hyperfine --style basic --warmup "$warmup" --runs "$runs" \
  --export-csv times.csv \
  -n convert "'$tool' cmd work hdr script" \
  -n copy-floor "cat cmd > /dev/null; cat body > work; cat hdr work > script; rm work" \
  --prepare "cp cmd.orig cmd" \
  -n ato "'$tool' cmd work -ATO" \
  -n grep-copy-back "grep -v '#' cmd > work; cat work > cmd; rm work" \
  -n ato-copy-floor "cat cmd > work; cat kept > cmd; rm work" \
  > hyperfine.log 2>&1 || { cat hyperfine.log; die "hyperfine failed"; }
hyperfine --style basic --warmup "$((warmup > 0 ? 1 : 0))" \
  --runs "$awk_runs" --export-csv awk-times.csv \
  -n convert "'$tool' cmd.orig work hdr script" \
  -n mawk "mawk -f '$bench_root/bench/translate.awk' hdr cmd.orig > awk.scr" \
  -n gawk "gawk -f '$bench_root/bench/translate.awk' hdr cmd.orig > awk.scr" \
  > awk-hyperfine.log 2>&1 || { cat awk-hyperfine.log; die "hyperfine failed"; }

# The rounds: in each, every corpus's conversion beside its two floors,
# and -ATO beside its floor, one after the other.
for round in $(seq "$rounds"); do
  commands=()
  for corpus in cmd users short; do
    body=body
    [ "$corpus" = cmd ] || body=$corpus.body
    input=$corpus
    [ "$corpus" = cmd ] || input=$corpus.cmd
    commands+=(-n "convert-$corpus" "'$tool' $input work hdr script"
      -n "floor-$corpus" "cat $input > /dev/null; cat $body > work; cat hdr work > script; rm work"
      -n "one-copy-$corpus" "cat $input > /dev/null; cat hdr $body > script")
  done
  hyperfine --style basic --warmup 1 --runs "$round_runs" \
    --export-csv "round$round.csv" "${commands[@]}" \
    --prepare "cp cmd.orig cmd" \
    -n ato "'$tool' cmd work -ATO" \
    -n ato-copy-floor "cat cmd > work; cat kept > cmd; rm work" \
    > round.log 2>&1 || { cat round.log; die "hyperfine failed"; }
done

# The median over the rounds of the ratio of the means of $1 and $2.
median_ratio() {
  for round in $(seq "$rounds"); do
    awk -F, -v a="$1" -v b="$2" '$1 == a { x = $2 } $1 == b { y = $2 }
      END { printf "%.4f\n", x / y }' "round$round.csv"
  done | sort -n | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.2f", m }'
}

mean() {
  awk -F, -v name="$1" '$1 == name { print $2 }' "${2:-times.csv}"
}
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}
millis() {
  awk -v s="$1" 'BEGIN { printf "%.0f ms", s * 1000 }'
}

convert=$(mean convert) floor=$(mean copy-floor)
mawk_time=$(mean mawk awk-times.csv) gawk_time=$(mean gawk awk-times.csv)
convert_beside_awk=$(mean convert awk-times.csv)
ato=$(mean ato) grep_time=$(mean grep-copy-back) ato_floor=$(mean ato-copy-floor)

echo "command file: $(file_size cmd.orig) bytes, script: $(file_size script) bytes"
[ "$smoke" = 1 ] && echo "smoke run: these figures mean nothing"
echo "| comparison | means | ratio | target |"
echo "|---|---|---|---|"
echo "| conversion / copy floor | $(millis "$convert") / $(millis "$floor") | $(ratio "$convert" "$floor") | at most 1.3 |"
echo "| mawk / conversion | $(millis "$mawk_time") / $(millis "$convert_beside_awk") | $(ratio "$mawk_time" "$convert_beside_awk") | at least 5 |"
echo "| gawk / conversion | $(millis "$gawk_time") / $(millis "$convert_beside_awk") | $(ratio "$gawk_time" "$convert_beside_awk") | |"
echo "| -ATO / its copy floor | $(millis "$ato") / $(millis "$ato_floor") | $(ratio "$ato" "$ato_floor") | |"
echo "| -ATO / grep + copy back | $(millis "$ato") / $(millis "$grep_time") | $(ratio "$ato" "$grep_time") | at most 1.5 |"
echo
echo "Median of $rounds interleaved rounds:"
echo "| corpus | conversion / copy floor (target at most 1.3) | conversion / one-copy floor |"
echo "|---|---|---|"
for corpus in cmd users short; do
  name=$corpus
  [ "$corpus" = cmd ] && name="bench mix"
  [ "$corpus" = users ] && name="--users"
  [ "$corpus" = short ] && name="--short"
  echo "| $name | $(median_ratio "convert-$corpus" "floor-$corpus") | $(median_ratio "convert-$corpus" "one-copy-$corpus") |"
done
echo "| -ATO / its copy floor (target at most 1.15) | $(median_ratio ato ato-copy-floor) | |"

# Where the time goes: the user and kernel time of each run and what is
# left of its wall time (waits, mostly the file system's when a file that
# was just written is replaced), means over the rounds, as parts of the
# floor's wall time. The conversion's user time alone bounds its ratio.
parts() {
  for round in $(seq "$rounds"); do
    awk -F, -v a="$1" -v f="$2" 'NR > 1 && $1 == a { w = $2; u = $5; s = $6 }
      NR > 1 && $1 == f { floor = $2 }
      END { printf "%f %f %f\n", u / floor, s / floor, (w - u - s) / floor }' \
      "round$round.csv"
  done | awk '{ u += $1; s += $2; o += $3 }
    END { printf "%.2f | %.2f | %.2f", u / NR, s / NR, o / NR }'
}
echo
echo "Parts of the floor's wall time, means of the rounds:"
echo "| run | user | kernel | waiting |"
echo "|---|---|---|---|"
for corpus in cmd users short; do
  echo "| convert-$corpus | $(parts "convert-$corpus" "floor-$corpus") |"
  echo "| floor-$corpus | $(parts "floor-$corpus" "floor-$corpus") |"
done
echo "| ato | $(parts ato ato-copy-floor) |"
echo "| ato-copy-floor | $(parts ato-copy-floor ato-copy-floor) |"
