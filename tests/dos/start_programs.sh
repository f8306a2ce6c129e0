#!/usr/bin/env bash
# The first DOS test, which every other one requires: each .COM program
# (the shipped ones and the fault filter's, all packed) started in one
# DOSBox run with "--version" must print its version line with CR LF and
# end with errorlevel 0. A program that does not start (a broken unpacker,
# startup or layout) fails here in one DOSBox time-out, and CTest then
# runs none of the cases that would each wait for their own.
#
# Usage: start_programs.sh VERSION COM-FILE...
# Exit status: 0 passed, 1 failed, 77 skipped (dosbox is missing).
set -u

readonly dosbox_seconds=60

version=$1
shift
programs=("$@")

# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

require_dosbox "${programs[@]}"

base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-dos-start.XXXXXX") || exit 1
mkdir -p "$base/c" "$base/d" "$base/home"
{
  echo '@echo off'
  for program in "${programs[@]}"; do
    name=$(basename "$program" .COM)
    cp "$program" "$base/d/$name.COM"
    echo "D:\\$name.COM --version > D:\\$name.OUT"
    errorlevel_lines "D:\\$name.EL"
  done
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"
run_dosbox "$base" $dosbox_seconds || {
  echo "FAIL: dosbox did not end in time (a program that does not start" \
       "or does not end); kept $base" >&2
  exit 1
}

failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program" .COM)
  # The fault filter's builds are the tool's and the checker's programs.
  case $name in
    CMD2CHK | FAULTCHK) expected="cmd2chk $version" ;;
    *) expected="cmd2scr $version" ;;
  esac
  status=$(recorded_errorlevel "$base/d/$name.EL")
  if [ "$status" != 0 ]; then
    echo "FAIL: $name.COM --version: errorlevel ${status:-not recorded}," \
         "expected 0" >&2
    failed=1
  fi
  printf '%s\r\n' "$expected" >"$base/$name.expected"
  if ! cmp -s "$base/d/$name.OUT" "$base/$name.expected"; then
    echo "FAIL: $name.COM --version printed" \
         "[$(od -An -c "$base/d/$name.OUT" 2>/dev/null | tr -s ' \n' ' ')]," \
         "expected \"$expected\" and CR LF" >&2
    failed=1
  fi
done

if [ $failed -ne 0 ]; then
  echo "kept $base" >&2
  exit 1
fi
remove_runs "$base"
echo "PASS: ${#programs[@]} programs start and print their version"
exit 0
