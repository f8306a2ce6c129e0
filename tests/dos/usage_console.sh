#!/usr/bin/env bash
# CMD2SCR.COM and CMD2CHK.COM in DOSBox: "--help" and "-h" (in any case),
# "/?" and "--version" as the only argument print the usage with the
# manual's place, or the version, with CR LF line ends and errorlevel 0;
# "--help" and "-h" among other arguments are file names. On the console the tool's message ends
# its line: SCREEN.COM records the text screen after each run, and the
# next line of the batch file must start at the left of the next row
# (DOSBox starts a row at its left for a lone line feed too, so the screen
# shows the line end but not that it is CR LF, which the unit tests hold);
# redirected to a file the message keeps its bytes alone. FAULTCMD.COM
# with its "@P" order takes standard output for a printer, a device that is
# not the console: there the message must stay without a line end.
#
# Usage: usage_console.sh CMD2SCR.COM CMD2CHK.COM FAULTCMD.COM SCREEN.COM
#                         VERSION
# Exit status: 0 passed, 1 failed, 77 skipped (dosbox is missing).
set -u

readonly dosbox_seconds=60

tool=$1
checker=$2
fault_tool=$3
screen_dump=$4
version=$5

# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

require_dosbox "$tool" "$checker" "$fault_tool" "$screen_dump"

base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-dos-usage.XXXXXX") || exit 1
mkdir -p "$base/c" "$base/d" "$base/home"
printf 'h\r\n' >"$base/c/HDR.TXT"
cp "$tool" "$base/d/CMD2SCR.COM"
cp "$checker" "$base/d/CMD2CHK.COM"
cp "$fault_tool" "$base/d/FAULTCMD.COM"
cp "$screen_dump" "$base/d/SCREEN.COM"

# errorlevel NAME: the batch lines that record the last errorlevel in
# D:\NAME.EL.
errorlevel() {
  errorlevel_lines "D:\\$1.EL"
}
# run NAME PROGRAM ARGUMENTS: PROGRAM's output into D:\NAME.OUT.
run() {
  echo "D:\\$2 $3 > D:\\$1.OUT"
  errorlevel "$1"
}
# on_screen NAME COMMAND: COMMAND on a clear screen, then a line of the
# batch file's own, then the screen into C:\NAME.BIN.
on_screen() {
  echo 'cls'
  echo "$2"
  errorlevel "$1"
  echo 'echo MARK'
  echo 'D:\SCREEN.COM'
  echo "ren SCREEN.BIN $1.BIN"
}
{
  echo '@echo off'
  run HELP CMD2SCR.COM --help
  run HELPCAP CMD2SCR.COM --HELP
  run SLASH CMD2SCR.COM '/?'
  run SHORT CMD2SCR.COM -h
  run SHORTCAP CMD2SCR.COM -H
  run VERSION CMD2SCR.COM --version
  run FILEHELP CMD2SCR.COM '--help WORK.TMP'
  run FILESHRT CMD2SCR.COM '-h WORK.TMP'
  run MESSAGE CMD2SCR.COM 'NONE.TXT WORK.TMP HDR.TXT OUT.SCR'
  run CHKHELP CMD2CHK.COM --help
  run CHKSLASH CMD2CHK.COM '/?'
  run CHKSHORT CMD2CHK.COM -H
  run CHKVER CMD2CHK.COM --Version
  run CHKNONE CMD2CHK.COM ''
  run CHKCALLS CMD2CHK.COM --calls
  on_screen SMESSAGE 'D:\CMD2SCR.COM NONE.TXT WORK.TMP HDR.TXT OUT.SCR'
  on_screen SCON 'D:\CMD2SCR.COM NONE.TXT WORK.TMP HDR.TXT OUT.SCR > CON'
  on_screen SHELP 'D:\CMD2SCR.COM /?'
  on_screen SPRINTER 'D:\FAULTCMD.COM @P1 NONE.TXT WORK.TMP HDR.TXT OUT.SCR'
  on_screen SCHECK 'D:\CMD2CHK.COM NONE.TXT'
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"
run_dosbox "$base" $dosbox_seconds || {
  echo "FAIL: dosbox did not end in time; kept $base" >&2
  exit 1
}

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
# expect_level NAME LEVEL: the run NAME ended with errorlevel LEVEL.
expect_level() {
  local status
  status=$(recorded_errorlevel "$base/d/$1.EL")
  [ "$status" = "$2" ] ||
    fail "$1: errorlevel ${status:-not recorded}, expected $2"
}
# expect_output NAME BYTES: the run NAME printed BYTES (a printf %b text).
expect_output() {
  printf '%b' "$2" >"$base/$1.expected"
  cmp -s "$base/d/$1.OUT" "$base/$1.expected" ||
    fail "$1: printed [$(od -An -c "$base/d/$1.OUT" | tr -s ' \n' ' ')]," \
         "expected [$(od -An -c "$base/$1.expected" | tr -s ' \n' ' ')]"
}
# expect_screen NAME ROW...: the rows of the screen that the run NAME left,
# from the top, each without its trailing blanks; the rows after them are
# empty.
expect_screen() {
  local name=$1
  shift
  local rows
  rows=$(python3 - "$base/c/$name.BIN" <<'PY'
import sys
screen = open(sys.argv[1], "rb").read()
rows = [screen[r * 160:(r + 1) * 160:2].decode("latin-1").rstrip()
        for r in range(25)]
while rows and not rows[-1]:
    rows.pop()
print("\n".join(rows))
PY
)
  local expected
  expected=$(printf '%s\n' "$@")
  [ "$rows" = "$expected" ] ||
    fail "$name: the screen shows"$'\n'"$rows"$'\n'"expected"$'\n'"$expected"
}

usage='usage: cmd2scr command-file work-file header-file script-file\r\n'
usage+='       cmd2scr command-file work-file -ATO\r\n'
usage+='manual: DOC\\CMD2SCR\\CMD2SCR.DOC\r\n'
checker_usage='usage: cmd2chk [--calls] [--header header] file ...\r\n'
checker_usage+='manual: DOC\\CMD2SCR\\CMD2CHK.DOC\r\n'
for name in HELP HELPCAP SLASH SHORT SHORTCAP; do
  expect_level $name 0
  expect_output $name "$usage"
done
expect_level VERSION 0
expect_output VERSION "cmd2scr $version\r\n"
expect_level FILEHELP 1
expect_output FILEHELP 'file not found .. --help'
expect_level FILESHRT 1
expect_output FILESHRT 'file not found .. -h'
expect_level MESSAGE 1
expect_output MESSAGE 'file not found .. NONE.TXT'
for name in CHKHELP CHKSLASH CHKSHORT; do
  expect_level $name 0
  expect_output $name "$checker_usage"
done
expect_level CHKVER 0
expect_output CHKVER "cmd2chk $version\r\n"
for name in CHKNONE CHKCALLS; do
  expect_level $name 2
  expect_output $name "$checker_usage"
done

for name in SMESSAGE SCON SPRINTER; do
  expect_level $name 1
done
expect_screen SMESSAGE 'file not found .. NONE.TXT' MARK
expect_screen SCON 'file not found .. NONE.TXT' MARK
expect_screen SPRINTER 'file not found .. NONE.TXTMARK'
expect_level SHELP 0
expect_screen SHELP \
  'usage: cmd2scr command-file work-file header-file script-file' \
  '       cmd2scr command-file work-file -ATO' \
  'manual: DOC\CMD2SCR\CMD2SCR.DOC' MARK
expect_level SCHECK 2
expect_screen SCHECK 'NONE.TXT: file not found' MARK
[ ! -e "$base/c/WORK.TMP" ] && [ ! -e "$base/c/OUT.SCR" ] ||
  fail "a failed run left a file behind"

if [ $failed -ne 0 ]; then
  echo "kept $base for a look" >&2
  exit 1
fi
remove_runs "$base"
echo "PASS: the usage and version of both programs, and the message on the console"
