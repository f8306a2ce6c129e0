#!/usr/bin/env bash
# Runs a build of cmd2chk on the forms of read_right_rows.txt, each written
# to a file of its own: it must print exactly read_right_rows.chk (with the
# host's line ends, CR LF or LF), then on two command lines of options the
# findings and messages that they ask for.
#
# Usage: read_right.sh ROWS EXPECTED WORK_DIR crlf|lf COMMAND...
# COMMAND is the checker with whatever runs it (for example wine). Exit
# status: 0 passed, 1 failed, 77 skipped (the runner is missing).
set -u

rows=$1
expected=$2
work=$3
line_ends=$4
shift 4
if ! command -v "$1" >/dev/null && [ ! -x "$1" ]; then
  echo "SKIPPED: $1 is missing"
  exit 77
fi
checker=("$@")

rm -rf "$work"
mkdir -p "$work"
names=()
while IFS=$'\t' read -r name bytes needs; do
  case $name in '#'* | '') continue ;; esac
  printf '%b' "$bytes" >"$work/$name"
  names+=("$name")
done <"$rows"

# with_line_ends: standard input with the host's line ends.
with_line_ends() {
  if [ "$line_ends" = lf ]; then
    tr -d '\r'
  else
    tr -d '\r' | sed 's/$/\r/'
  fi
}

failed=0
# check_run NAME STATUS EXPECTED-FILE ARGUMENT...: one run of the checker.
check_run() {
  local name=$1 status=$2 want=$3
  shift 3
  (cd "$work" && "${checker[@]}" "$@" >"$work/$name.out" 2>/dev/null)
  local got=$?
  with_line_ends <"$want" >"$work/$name.expected"
  if [ "$got" -ne "$status" ]; then
    echo "FAIL: $name: exit status $got, expected $status"
    failed=1
  fi
  if ! cmp -s "$work/$name.out" "$work/$name.expected"; then
    echo "FAIL: $name: the output differs from what was expected:"
    diff "$work/$name.expected" "$work/$name.out"
    failed=1
  fi
}

check_run rows 1 "$expected" "${names[@]}"
printf 'FORUM\r\nEXIT\r\n' >"$work/K.TXT"
printf -- '--callsX: file not found\nK.TXT:1:1: gosub FORUM\n' >"$work/options.want"
check_run options 2 "$work/options.want" --callsX K.TXT --calls
printf 'A = 1\r\n\x1aBC\r\n' >"$work/H.TXT"
printf 'H.TXT:2:1: a Ctrl-Z (<1A>) ends the text here: the 2 characters after it do not reach the script; remove it\n' >"$work/header.want"
check_run header 1 "$work/header.want" --header H.TXT -- K.TXT
[ "$failed" -eq 0 ] && echo "PASS: ${#names[@]} files, options, a header"
exit "$failed"
