#!/usr/bin/env bash
# cmd2scr.exe and cmd2chk.exe under Wine: "--help" and "-h" (in any case),
# "/?" and "--version" as the only argument print the usage with the manual's place,
# or the version, with CR LF line ends and status 0; no argument at all the
# usage, with the tool's status 1 and the checker's 2; "--help" and "-h"
# among other arguments are file names. The tool's message keeps its bytes alone in a
# file and in a pipe, and ends its line on a console: run on a terminal
# (script, from util-linux), Wine gives the program a console and draws it
# on the terminal, so the next line must start on a line of its own. Wine
# draws the console itself, so the test sees where the line ends, not the
# bytes the program wrote for it.
# Usage: usage_console.sh CMD2SCR_EXE CMD2CHK_EXE WORK_DIR VERSION
# The Wine session (WINEPREFIX and its server) is set up by the caller.
set -uo pipefail

tool=$(realpath "$1")
checker=$(realpath "$2")
work=$(realpath -m "$3")
version=$4
unset DISPLAY WAYLAND_DISPLAY
if ! command -v wine >/dev/null; then
  echo "SKIPPED: wine is missing (Debian: apt-get install wine wine64)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
printf 'h\r\n' >"$work/HDR.TXT"
cd "$work" || exit 1

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
# expect STATUS BYTES PROGRAM ARGUMENT...: one run with its output in a
# file, and the status and bytes (a printf %b text) it must give.
expect() {
  local status=$1 bytes=$2 program=$3
  shift 3
  # wine_start.sh starts it again when Wine itself refuses the start on a
  # loaded machine (the output goes to a file either way).
  bash "$(dirname "$(realpath "$0")")/wine_start.sh" "$program" "$@" \
    >"$work/out.txt" 2>/dev/null </dev/null
  local got=$?
  printf '%b' "$bytes" >"$work/expected.txt"
  [ "$got" -eq "$status" ] ||
    fail "$(basename "$program") $*: status $got, expected $status"
  cmp -s "$work/out.txt" "$work/expected.txt" ||
    fail "$(basename "$program") $*: printed" \
         "[$(od -An -c "$work/out.txt" | tr -s ' \n' ' ')]"
}

usage='usage: cmd2scr command-file work-file header-file script-file\r\n'
usage+='       cmd2scr command-file work-file -ATO\r\nmanual: CMD2SCR.TXT\r\n'
checker_usage='usage: cmd2chk [--calls] [--header header] file ...\r\nmanual: CMD2CHK.TXT\r\n'
expect 0 "$usage" "$tool" --help
expect 0 "$usage" "$tool" --HELP
expect 0 "$usage" "$tool" /?
expect 0 "$usage" "$tool" -h
expect 0 "$usage" "$tool" -H
expect 0 "cmd2scr $version\r\n" "$tool" --version
expect 1 "$usage" "$tool"
expect 1 'file not found .. --help' "$tool" --help TMP.TXT
expect 1 'file not found .. -h' "$tool" -h TMP.TXT
expect 1 'file not found .. NONE.TXT' "$tool" NONE.TXT TMP.TXT HDR.TXT OUT.TXT
expect 0 "$checker_usage" "$checker" --help
expect 0 "$checker_usage" "$checker" /?
expect 0 "$checker_usage" "$checker" -h
expect 0 "cmd2chk $version\r\n" "$checker" --Version
expect 2 "$checker_usage" "$checker"
expect 2 "$checker_usage" "$checker" --calls

# Through a pipe, too, the message has no line end.
wine "$tool" NONE.TXT TMP.TXT HDR.TXT OUT.TXT 2>/dev/null </dev/null |
  cat >"$work/piped.txt"
printf 'file not found .. NONE.TXT' >"$work/expected.txt"
cmp -s "$work/piped.txt" "$work/expected.txt" ||
  fail "through a pipe: [$(od -An -c "$work/piped.txt" | tr -s ' \n' ' ')]"

# On a terminal: what Wine drew, its cursor moves made plain text again.
if ! command -v script >/dev/null; then
  echo "SKIPPED: script (util-linux) is missing: no terminal case"
else
  script -qec "wine '$tool' NONE.TXT TMP.TXT HDR.TXT OUT.TXT 2>/dev/null; echo MARK" \
    /dev/null </dev/null >"$work/terminal.txt"
  shown=$(python3 - "$work/terminal.txt" <<'PY'
import re, sys
text = open(sys.argv[1], "rb").read().decode("latin-1")
text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "", text)
print(text.replace("\r", ""), end="")
PY
)
  [ "$shown" = $'file not found .. NONE.TXT\nMARK' ] ||
    fail "on a terminal the message did not end its line:"$'\n'"$shown"
fi
[ -e "$work/TMP.TXT" ] && fail "a failed run left its work file"
[ "$failed" -eq 0 ] && echo "PASS: usage, version, the message in a file, a pipe and on a console"
exit "$failed"
