#!/usr/bin/env bash
# Runs a build of cmd2chk on the shipped examples: on MISTAKES.TXT it must
# print exactly the findings in MISTAKES.CHK, and with --calls on
# COMMANDS.TXT exactly the listing in CALLS (each with the host's line
# ends, CR LF or LF), each with exit status 1, leaving the files as they
# were. The runs are made on copies, in a directory of their own, so that
# the files are named as in the expected output.
#
# Usage: run_example.sh EXAMPLES_DIR CALLS WORK_DIR crlf|lf COMMAND...
# COMMAND is the checker with whatever runs it (for example wine). Exit
# status: 0 passed, 1 failed, 77 skipped (the runner is missing).
set -u

examples=$1
calls=$2
work=$3
line_ends=$4
shift 4
if ! command -v "$1" >/dev/null && [ ! -x "$1" ]; then
  echo "SKIPPED: $1 is missing"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
cp "$examples/MISTAKES.TXT" "$examples/COMMANDS.TXT" "$work/"

# with_line_ends FILE: FILE with the host's line ends.
with_line_ends() {
  if [ "$line_ends" = lf ]; then
    tr -d '\r' <"$1"
  else
    tr -d '\r' <"$1" | sed 's/$/\r/'
  fi
}

failed=0
# check_run NAME EXPECTED ARGUMENT...: one run of the checker.
check_run() {
  local name=$1 expected=$2
  shift 2
  (cd "$work" && "${checker[@]}" "$@" >"$work/$name.out")
  local status=$?
  with_line_ends "$expected" >"$work/$name.expected"
  if [ "$status" -ne 1 ]; then
    echo "FAIL: $name: exit status $status, expected 1"
    failed=1
  fi
  if ! cmp -s "$work/$name.out" "$work/$name.expected"; then
    echo "FAIL: $name: the output differs from $expected:"
    diff "$work/$name.expected" "$work/$name.out"
    failed=1
  fi
}

checker=("$@")
check_run findings "$examples/MISTAKES.CHK" MISTAKES.TXT
check_run calls "$calls" --calls COMMANDS.TXT
for file in MISTAKES.TXT COMMANDS.TXT; do
  if ! cmp -s "$work/$file" "$examples/$file"; then
    echo "FAIL: $file was changed"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "PASS: $(wc -l <"$work/findings.out") findings, $(grep -c gosub "$work/calls.out") calls"
exit "$failed"
