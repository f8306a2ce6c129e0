#!/usr/bin/env bash
# Runs CMD2CHK.COM in DOSBox on examples/MISTAKES.TXT and requires exactly
# the findings in examples/MISTAKES.CHK, errorlevel 1, and the command file
# left as it was.
#
# Usage: check_example.sh COM-FILE EXAMPLES-DIR
# Exit status: 0 passed, 1 failed, 77 skipped (dosbox is missing).
set -u

readonly skip_status=77
readonly dosbox_seconds=60

com_file=$1
examples=$2

# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

command -v dosbox >/dev/null || {
  echo "SKIP: dosbox is not installed (apt-get install dosbox)"
  exit $skip_status
}
if [ ! -f "$com_file" ]; then
  echo "FAIL: $com_file was not built" >&2
  exit 1
fi

# C: holds the command file only; D: the program, the batch file and what
# it records. DOSBox has no %ERRORLEVEL%, so the batch file climbs the
# "if errorlevel N" ladder.
base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2chk-dos.XXXXXX") || exit 1
mkdir "$base/c" "$base/d" "$base/home"
cp "$examples/MISTAKES.TXT" "$base/c/"
cp "$com_file" "$base/d/CMD2CHK.COM"
{
  echo '@echo off'
  echo 'D:\CMD2CHK.COM MISTAKES.TXT > D:\OUT.TXT'
  echo 'set EL=0'
  for n in 1 2 3; do echo "if errorlevel $n set EL=$n"; done
  echo 'echo %EL%>D:\EL.TXT'
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"
run_dosbox "$base" $dosbox_seconds || {
  echo "FAIL: dosbox did not end in time; kept $base" >&2
  exit 1
}

failed=0
status=$(tr -d '\r\n' <"$base/d/EL.TXT" 2>/dev/null)
if [ "$status" != 1 ]; then
  echo "FAIL: errorlevel ${status:-not recorded}, expected 1" >&2
  failed=1
fi
if ! cmp -s "$base/d/OUT.TXT" "$examples/MISTAKES.CHK"; then
  echo "FAIL: the findings differ from MISTAKES.CHK:" >&2
  diff "$examples/MISTAKES.CHK" "$base/d/OUT.TXT" >&2
  failed=1
fi
if ! cmp -s "$base/c/MISTAKES.TXT" "$examples/MISTAKES.TXT"; then
  echo "FAIL: the command file was changed" >&2
  failed=1
fi
if [ $failed -ne 0 ]; then
  echo "kept $base for a look" >&2
  exit 1
fi
rm -rf "$base"
echo "PASS: $(wc -l <"$examples/MISTAKES.CHK") findings, errorlevel 1"
