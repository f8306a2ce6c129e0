#!/usr/bin/env bash
# Runs a build of cmd2chk on examples/MISTAKES.TXT and requires exactly the
# findings in examples/MISTAKES.CHK, exit status 1, and the command file
# left as it was. The run is made on a copy, in a directory of its own, so
# that the file is named in the findings as it is in MISTAKES.CHK.
#
# Usage: run_example.sh EXAMPLES_DIR WORK_DIR COMMAND...
# COMMAND is the checker with whatever runs it (for example wine). Exit
# status: 0 passed, 1 failed, 77 skipped (the runner is missing).
set -u

examples=$1
work=$2
shift 2
if ! command -v "$1" >/dev/null && [ ! -x "$1" ]; then
  echo "SKIPPED: $1 is missing"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
cp "$examples/MISTAKES.TXT" "$work/"
(cd "$work" && "$@" MISTAKES.TXT >"$work/findings.out")
status=$?

failed=0
if [ "$status" -ne 1 ]; then
  echo "FAIL: exit status $status, expected 1"
  failed=1
fi
if ! cmp -s "$work/findings.out" "$examples/MISTAKES.CHK"; then
  echo "FAIL: the findings differ from MISTAKES.CHK:"
  diff "$examples/MISTAKES.CHK" "$work/findings.out"
  failed=1
fi
if ! cmp -s "$work/MISTAKES.TXT" "$examples/MISTAKES.TXT"; then
  echo "FAIL: the command file was changed"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "PASS: $(wc -l <"$work/findings.out") findings"
exit "$failed"
