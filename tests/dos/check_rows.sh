#!/usr/bin/env bash
# Runs CMD2CHK.COM in DOSBox on the forms of read_right_rows.txt, each a
# file of its own: together its runs must print exactly read_right_rows.chk
# (CR LF line ends), but for the forms that need a double-byte set, which
# DOSBox does not give; then options after a file and a header.
#
# Usage: check_rows.sh COM-FILE ROWS EXPECTED
# Exit status: 0 passed, 1 failed, 77 skipped (dosbox is missing).
set -u

readonly dosbox_seconds=90

com_file=$1
rows=$2
expected=$3

# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

require_dosbox "$com_file"

base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2chk-rows.XXXXXX") || exit 1
mkdir -p "$base/c" "$base/d" "$base/home"
cp "$com_file" "$base/d/CMD2CHK.COM"
names=()
skipped=()
while IFS=$'\t' read -r name bytes needs; do
  case $name in '#'* | '') continue ;; esac
  # DOSBox gives no double-byte set: those forms read otherwise there.
  if [ "${needs:-}" = dbcs ]; then
    skipped+=("$name")
    continue
  fi
  printf '%b' "$bytes" >"$base/c/$name"
  names+=("$name")
done <"$rows"
printf 'FORUM\r\nEXIT\r\n' >"$base/c/K.TXT"
printf 'A = 1\r\n\x1aBC\r\n' >"$base/c/H.TXT"
{
  echo '@echo off'
  for name in "${names[@]}"; do
    echo "D:\\CMD2CHK.COM $name >> D:\\ROWS.OUT"
  done
  echo 'D:\CMD2CHK.COM --callsX K.TXT --calls > D:\OPTIONS.OUT'
  errorlevel_lines 'D:\OPTIONS.EL'
  echo 'D:\CMD2CHK.COM --header H.TXT -- K.TXT > D:\HEADER.OUT'
  errorlevel_lines 'D:\HEADER.EL'
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"
run_dosbox "$base" $dosbox_seconds || {
  echo "FAIL: dosbox did not end in time; kept $base" >&2
  exit 1
}

failed=0
# expect NAME LEVEL EXPECTED-FILE: the run NAME printed EXPECTED-FILE (CR LF
# line ends), and ended with errorlevel LEVEL unless that is empty.
expect() {
  tr -d '\r' <"$3" | sed 's/$/\r/' >"$base/$1.expected"
  if ! cmp -s "$base/d/$1.OUT" "$base/$1.expected"; then
    echo "FAIL: $1: the output differs from what was expected:" >&2
    diff "$base/$1.expected" "$base/d/$1.OUT" >&2
    failed=1
  fi
  [ -z "$2" ] && return
  local status
  status=$(recorded_errorlevel "$base/d/$1.EL")
  if [ "$status" != "$2" ]; then
    echo "FAIL: $1: errorlevel ${status:-not recorded}, expected $2" >&2
    failed=1
  fi
}
pattern='^$'
for name in "${skipped[@]}"; do pattern="$pattern|^$name:"; done
grep -avE "$pattern" "$expected" >"$base/rows.txt"
expect ROWS "" "$base/rows.txt"
printf -- '--callsX: file not found\nK.TXT:1:1: gosub FORUM\n' >"$base/options.txt"
expect OPTIONS 2 "$base/options.txt"
printf 'H.TXT:2:1: a Ctrl-Z (<1A>) ends the text here: the 2 characters after it do not reach the script; remove it\n' >"$base/header.txt"
expect HEADER 1 "$base/header.txt"
if [ $failed -ne 0 ]; then
  echo "kept $base for a look" >&2
  exit 1
fi
remove_runs "$base"
echo "PASS: ${#names[@]} files, options after a file, a header"
