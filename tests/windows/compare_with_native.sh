#!/usr/bin/env bash
# Runs the Windows build under Wine and the native build on the same corpus
# of fixtures and requires the same bytes from both: every file left in the
# case's directory, everything written to standard output, and the exit
# status. A few cases that only Windows can show (names in another case,
# backslashes, devices, a batch file) are checked against fixed results.
# Usage: compare_with_native.sh WINDOWS_EXE NATIVE_TOOL WORK_DIR EXAMPLES_DIR
# Exits 77 (skipped) when Wine or the native build is missing. The Wine
# session (WINEPREFIX and its server) is set up by the caller.
set -uo pipefail

if [ "$#" -ne 4 ]; then
  echo "usage: $0 WINDOWS_EXE NATIVE_TOOL WORK_DIR EXAMPLES_DIR" >&2
  exit 2
fi
windows_exe=$1
native_tool=$2
work=$3
examples=$4
here=$(cd "$(dirname "$0")" && pwd)
unset DISPLAY WAYLAND_DISPLAY

if ! command -v wine >/dev/null; then
  echo "SKIPPED: wine is missing (Debian: apt-get install wine wine64)"
  exit 77
fi
if [ ! -x "$native_tool" ]; then
  echo "SKIPPED: no native build at $native_tool to compare with; build it" \
       "first (cmake --preset default && cmake --build --preset default)" \
       "or set CMD2SCR_NATIVE_TOOL"
  exit 77
fi
if [ ! -f "$windows_exe" ]; then
  echo "no Windows build at $windows_exe" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work"
cases=0
failures=0

fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

# Writes the bytes of a printf %b text (\r, \n, \xHH ...) to a file.
put() {
  printf '%b' "$2" >"$1"
}

# A text of `count` copies of `text`.
repeat() {
  local out="" i
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}

# Runs one build in `dir` with the arguments; its console bytes go to
# `dir`.console and its exit status to `dir`.status.
run_native() {
  local dir=$1
  shift
  (cd "$dir" && "$native_tool" "$@" >"$dir.console" </dev/null)
  echo $? >"$dir.status"
}

run_windows() {
  local dir=$1
  shift
  (cd "$dir" && bash "$here/wine_start.sh" "$windows_exe" "$@" \
     >"$dir.console" </dev/null)
  echo $? >"$dir.status"
}

show() {
  echo "  $1: exit status $(cat "$2.status"), console:"
  od -An -c "$2.console" | sed 's/^/   /'
}

# new_case NAME SETUP: counts the case, sets `dir` to its folder and has
# SETUP (a function) make the fixtures in the empty folder `dir`/fixture.
new_case() {
  cases=$((cases + 1))
  dir="$work/$1"
  mkdir -p "$dir/fixture"
  (cd "$dir/fixture" && "$2")
}

# same NAME SETUP ARGS...: both builds run with ARGS, each on its own copy
# of the fixtures.
same() {
  local name=$1 dir
  new_case "$name" "$2"
  shift 2
  cp -a "$dir/fixture" "$dir/native"
  cp -a "$dir/fixture" "$dir/windows"
  run_native "$dir/native" "$@"
  run_windows "$dir/windows" "$@"
  local ok=1
  if ! cmp -s "$dir/native.status" "$dir/windows.status"; then
    fail "$name" "exit status differs"
    ok=0
  fi
  if ! cmp -s "$dir/native.console" "$dir/windows.console"; then
    fail "$name" "console bytes differ"
    ok=0
  fi
  local files
  if ! files=$(diff -rq --no-dereference "$dir/native" "$dir/windows" 2>&1); then
    fail "$name" "files differ: $files"
    ok=0
  fi
  if [ "$ok" = 0 ]; then
    show native "$dir/native"
    show windows "$dir/windows"
  else
    echo "ok   $name (exit status $(cat "$dir/native.status")," \
         "$(wc -c <"$dir/native.console") console bytes)"
  fi
}

# expect NAME SETUP STATUS CONSOLE ARGS...: the Windows build alone, with
# the status and console bytes (a printf %b text) it must give. The case's
# own checks then run in its directory with `check_file`.
expect() {
  local name=$1 status=$3 console=$4 dir
  new_case "$name" "$2"
  shift 4
  cp -a "$dir/fixture" "$dir/windows"
  run_windows "$dir/windows" "$@"
  put "$dir/expected.console" "$console"
  local ok=1
  if [ "$(cat "$dir/windows.status")" != "$status" ]; then
    fail "$name" "exit status $(cat "$dir/windows.status"), not $status"
    ok=0
  fi
  if ! cmp -s "$dir/expected.console" "$dir/windows.console"; then
    fail "$name" "console bytes differ from the expected ones"
    ok=0
  fi
  [ "$ok" = 0 ] && show windows "$dir/windows"
  [ "$ok" = 1 ] && echo "ok   $name (exit status $status)"
}

# check_file CASE FILE BYTES: FILE in the Windows directory of CASE
# must hold BYTES (a printf %b text), or be missing when BYTES is "-".
check_file() {
  local path="$work/$1/windows/$2"
  if [ "$3" = - ]; then
    [ ! -e "$path" ] || fail "$1" "$2 should not exist"
    return
  fi
  put "$work/$1/expected.file" "$3"
  cmp -s "$work/$1/expected.file" "$path" || fail "$1" "$2 holds other bytes"
}

# ---------------------------------------------------------------- fixtures

header() { put HDR.TXT 'head line 1\r\nhead line 2\r\n'; }

shipped_example() { cp "$examples/COMMANDS.TXT" "$examples/HEADER.TXT" .; }

every_command_form() {
  header
  put CMD.TXT "; a comment line\r\n' another comment\r\n  # ;hidden\r\n\
SIG Hanako\r\nsig lower\r\nFORUM UP PROG NEWS\r\nforum tl prog\r\n\
FORUM READ\r\nFORUM\r\nFORUMS X Y\r\nMAIL SEND -report (ALICE BOB)\r\n\
MAILBOX (A,B/C)\r\nKAIGI (ROOM1,ROOM2)\r\nOLT a,b\r\nBBS a/b\r\n\
CIRCLE UP\r\nCLUB TL x y z\r\nclub list\r\nSEND MEMO.TXT\r\nsendmail x\r\n\
INBOX\r\nin\r\nDOWNLOAD LIBRARY/FILE01\r\nWHATEVER one two\r\n\
X\r\n\r\n\tTAB\tWORDS\r\nA ,B\r\nA,,B\r\nA//B\r\nTEXT - rest of it, all\r\n\
MAIL (ONE TWO) THREE\r\nMAIL (OPEN\r\nMAIL CLOSE)\r\nNOTE a;b\r\n\
NOTE it's\r\n$(repeat 'W ' 30)\r\nLONGWORD $(repeat Q 40)\r\n\
EXIT\r\nFORUM NEVER REACHED\r\n"
}

end_with_off() {
  header
  put CMD.TXT 'FORUM X\r\noff\r\nMAIL Y\r\n'
}

end_with_quit() {
  header
  put CMD.TXT 'FORUM X\r\nQUIT now\r\nMAIL Y\r\n'
}

lone_lf_and_cr() {
  put HDR.TXT 'lf header\nsecond\r\n'
  put CMD.TXT 'FORUM A\nMAIL (B)\r\nSIG x\ry\r\r\nSIG CR\r\r\nSIG last\r'
}

ctrl_z() {
  put HDR.TXT 'header\r\nkept\x1Adropped\r\n'
  put CMD.TXT 'FORUM A\r\nSIG b\x1aFORUM C\r\n'
}

long_lines() {
  header
  put CMD.TXT "SIG $(repeat a 122)\r\nSIG $(repeat b 123)\r\n\
FORUM $(repeat c 294)\r\n$(repeat d 131)\r\n"
}

eight_bit_bytes() {
  put HDR.TXT 'head \x80\x81\xfe\xff\r\n\x82\x00\x83 zero\r\n'
  put CMD.TXT 'SIG \x93\xfa\x96\x7b\r\nFORUM \xe9t\xe9 \xc0\xde\r\n\xb1\xb2 x\r\n'
}

empty_files() { : >CMD.TXT; : >HDR.TXT; }

header_without_line_end() {
  put HDR.TXT 'no line end'
  put CMD.TXT 'FORUM A\r\n'
}

buffer_seams() {
  # With reads of 32 KB: a CR LF pair split by the first read boundary, a
  # lone CR as the last byte of the second read, a Ctrl-Z as the first byte
  # of the fourth.
  header
  put CMD.TXT "SIG $(repeat x 32763)\r\nSIG $(repeat y 32762)\r\
z\r\nSIG $(repeat w 32761)\x1aFORUM LOST\r\n"
  put MARKS.TXT "$(repeat 'keep\r\n#drop\r\n' 4000)$(repeat v 3)\r\n"
}

marked_lines() {
  put CMD.TXT "#\r\na#\r\n#a\r\nab#\r\na#b\r\n  #\r\n  # note\r\n\
MAIL (A B) #\r\nFORUM X # note\r\n\r\nx\r\nlf #a\nlf ok#\n\
$(repeat a 127)\r\n#$(repeat b 130)\r\n$(repeat c 126)#ddddd\r\n\
$(repeat e 124)#fffff\r\n#ab\x1aafter\r\n"
}

marked_last_line() { put CMD.TXT 'keep\r\na#b'; put CMD2.TXT '##'; put CMD3.TXT '#ab'; }

# CR-only line ends, each line judged alone; two of them longer than the
# stream buffer, judged ahead.
cr_only_lines() {
  local long
  long=$(head -c 140000 /dev/zero | tr '\0' y)
  put CMD.TXT "SIG TARO\rFORUM READ\r#MAIL SEND -x (A)\rab#\r#a\r\r\nx#y\r\
$(repeat 'keep\r#drop\r' 3000)$long\r#$long\rEXIT\r"
}

# Text after a stray Ctrl-Z stays; 0x1A bytes alone at the end go.
stray_ctrl_z() {
  put CMD.TXT 'SIG TARO\r\n#DROP\r\nFORUM READ\r\n\x1aMAIL READ\r\n#EXIT\r\n\x1a\x1a'
  put ZEND.TXT 'keep\r\n#drop\r\n\x1a\x1a\x1a'
}

names_with_blanks() {
  put 'MY HEADER.TXT' 'h\r\n'
  put 'MY CMD.TXT' 'FORUM A\r\n#gone\r\nSIG b\r\n'
}

failure_files() {
  header
  put CMD.TXT 'FORUM\r\n'
  put OUT.TXT 'old script'
  mkdir SUB
  ln -s HDR.TXT LINK.TXT
}

# ------------------------------------------------------------------- cases

same shipped-example shipped_example COMMANDS.TXT WORK.TMP HEADER.TXT SCRIPT.SCR
same every-command-form every_command_form CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same end-with-off end_with_off CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same end-with-quit end_with_quit CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same lone-lf-and-cr lone_lf_and_cr CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same ctrl-z ctrl_z CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same long-lines long_lines CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same eight-bit-bytes eight_bit_bytes CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same empty-files empty_files CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same header-without-line-end header_without_line_end CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same buffer-seams buffer_seams CMD.TXT TMP.TXT HDR.TXT OUT.SCR
same buffer-seams-ato buffer_seams MARKS.TXT TMP.TXT -ATO
same five-names header_without_line_end CMD.TXT TMP.TXT HDR.TXT A.SCR B.SCR
same six-names header_without_line_end CMD.TXT TMP.TXT HDR.TXT A.SCR B.SCR C.SCR
same empty-arguments header_without_line_end "" CMD.TXT "" TMP.TXT HDR.TXT "" OUT.SCR
same names-like-switches header_without_line_end -AT /ATO HDR.TXT OUT.SCR

same ato marked_lines CMD.TXT TMP.TXT -ATO
same ato-lower-first marked_lines -ato CMD.TXT TMP.TXT
same ato-between-twice marked_lines CMD.TXT -Ato TMP.TXT -ATOXYZ HDR.TXT OUT.SCR
same ato-last-line marked_last_line CMD.TXT TMP.TXT -ato
same ato-last-line-two-marks marked_last_line CMD2.TXT TMP.TXT -ato
same ato-last-line-mark-first marked_last_line CMD3.TXT TMP.TXT -ato
same ato-lone-lf lone_lf_and_cr CMD.TXT TMP.TXT -ATO
same ato-ctrl-z ctrl_z CMD.TXT TMP.TXT -ATO
same ato-cr-only cr_only_lines CMD.TXT TMP.TXT -ATO
same ato-stray-ctrl-z stray_ctrl_z CMD.TXT TMP.TXT -ATO
check_file ato-stray-ctrl-z CMD.TXT \
  'SIG TARO\r\nFORUM READ\r\n\x1aMAIL READ\r\n#EXIT\r\n\x1a\x1a'
same ato-ctrl-z-at-end stray_ctrl_z ZEND.TXT TMP.TXT -ATO
check_file ato-ctrl-z-at-end ZEND.TXT 'keep\r\n'
same ato-empty empty_files CMD.TXT TMP.TXT -ATO

same names-with-blanks names_with_blanks "MY CMD.TXT" "MY WORK.TMP" \
  "MY HEADER.TXT" "MY SCRIPT.SCR"
same names-with-blanks-ato names_with_blanks "MY CMD.TXT" "MY WORK.TMP" -ATO

# No argument at all: the usage, which names the manual beside the program.
expect no-arguments failure_files 1 \
  'usage: cmd2scr command-file work-file header-file script-file\r\n       cmd2scr command-file work-file -ATO\r\nmanual: CMD2SCR.TXT\r\n'
same command-missing failure_files NONE.TXT TMP.TXT HDR.TXT OUT.TXT
same command-is-directory failure_files SUB TMP.TXT HDR.TXT OUT.TXT
same only-command-file failure_files CMD.TXT
same work-is-directory failure_files CMD.TXT SUB HDR.TXT OUT.TXT
same work-is-command failure_files CMD.TXT CMD.TXT HDR.TXT OUT.TXT
same work-links-to-header failure_files CMD.TXT LINK.TXT HDR.TXT OUT.TXT
same header-missing failure_files CMD.TXT TMP.TXT NONE.TXT OUT.TXT
same header-is-directory failure_files CMD.TXT TMP.TXT SUB OUT.TXT
# A script name that cannot be written is refused before the work file is
# made.
same script-in-missing-directory failure_files CMD.TXT TMP.TXT HDR.TXT NODIR/OUT.TXT
same script-in-folder-that-is-a-file failure_files CMD.TXT TMP.TXT HDR.TXT \
  OUT.TXT/OUT.TXT
same script-is-directory failure_files CMD.TXT TMP.TXT HDR.TXT SUB
same script-is-directory-with-slash failure_files CMD.TXT TMP.TXT HDR.TXT SUB/
# One name in a missing folder, two spellings: one file on every host.
same script-is-work-in-missing-folder failure_files CMD.TXT nodir/TMP.TXT \
  HDR.TXT ./nodir/TMP.TXT
same ato-work-is-command-through-missing-folder failure_files CMD.TXT \
  NODIR/../CMD.TXT -ATO
same script-links-to-header failure_files CMD.TXT TMP.TXT HDR.TXT LINK.TXT
# Wine shows a dot file as hidden; it is replaced like any other file.
hidden_script() { failure_files && put .OUT 'old hidden script'; }
same script-is-hidden-file hidden_script CMD.TXT TMP.TXT HDR.TXT .OUT
same ato-command-missing failure_files NONE.TXT TMP.TXT -ATO
same ato-work-is-command failure_files CMD.TXT CMD.TXT -ATO
same ato-no-work-file failure_files CMD.TXT -ATO
same name-too-long failure_files CMD.TXT "$(repeat N 4096)" HDR.TXT OUT.TXT

# Odd names reach the tool whole: Wine quotes and escapes each argument into
# one command text, and the tool's own splitter must undo exactly that. Each
# name is a missing command file, so the message shows what arrived.
# shellcheck disable=SC1003 # the trailing backslashes are meant
odd_names=('a b' $'tab\there' 'a"b' '"' '""' 'a\"b' 'a\\"b' 'x\' 'x\\'
           'C:\DIR\' '\"\\"' ' lead' 'trail ' '*.TXT' '?' '%PATH%' '-A')
for i in "${!odd_names[@]}"; do
  same "odd-name-$i" failure_files "${odd_names[$i]}" TMP.TXT HDR.TXT OUT.TXT
done

# ------------------------------------------------------ Windows-only cases

# Names in another case are one file on Windows: the guard must see that,
# or the work file would cut the header to nothing.
expect work-is-header-in-other-case failure_files 1 'file used twice .. hdr.txt' \
  CMD.TXT hdr.txt HDR.TXT OUT.TXT
check_file work-is-header-in-other-case HDR.TXT 'head line 1\r\nhead line 2\r\n'
expect ato-work-is-command-in-other-case failure_files 1 'file used twice .. cmd.txt' \
  CMD.TXT cmd.txt -ATO
check_file ato-work-is-command-in-other-case CMD.TXT 'FORUM\r\n'
expect script-is-header-by-another-path failure_files 1 \
  'file used twice .. SUB\\..\\hdr.txt' CMD.TXT TMP.TXT HDR.TXT 'SUB\..\hdr.txt'
check_file script-is-header-by-another-path HDR.TXT 'head line 1\r\nhead line 2\r\n'

backslash_paths() {
  mkdir SUB
  header
  put SUB/CMD.TXT 'FORUM A\r\n'
}
expect backslash-paths backslash_paths 0 '' 'SUB\CMD.TXT' 'SUB\TMP.TXT' \
  HDR.TXT 'SUB\OUT.SCR'
check_file backslash-paths SUB/OUT.SCR \
  'head line 1\r\nhead line 2\r\nA[1] = "A"\r\ngosub FORUM\r\n\r\nreturn\r\n'
check_file backslash-paths SUB/TMP.TXT -

# NUL would take the text and give nothing back: refused as the work file,
# before the command file is cut or a script is made.
expect work-is-nul-device failure_files 1 'file write error .. NUL' \
  CMD.TXT NUL HDR.TXT NEW.SCR
check_file work-is-nul-device NEW.SCR -
expect ato-work-is-nul-device failure_files 1 'file write error .. NUL' \
  CMD.TXT NUL -ATO
check_file ato-work-is-nul-device CMD.TXT 'FORUM\r\n'

# A device stays allowed as the script file; a backslash name in a missing
# folder is refused before anything is written.
expect script-is-nul-device failure_files 0 '' CMD.TXT TMP.TXT HDR.TXT NUL
check_file script-is-nul-device TMP.TXT -
check_file script-is-nul-device OUT.TXT 'old script'
expect script-in-missing-folder-by-backslash failure_files 1 \
  'file write error .. NODIR\\OUT.TXT' CMD.TXT TMP.TXT HDR.TXT 'NODIR\OUT.TXT'
check_file script-in-missing-folder-by-backslash TMP.TXT -

# A non-ASCII name reaches the tool in the ANSI code page (0xE9 for e acute).
expect ansi-code-page-name failure_files 1 'file not found .. \xe9' \
  $'\xc3\xa9' TMP.TXT HDR.TXT OUT.TXT

# batch NAME SETUP CONSOLE: SETUP makes RUN.BAT and its files; Wine's cmd
# runs it, and what it prints must be CONSOLE (a printf %b text).
batch() {
  local name=$1 dir
  new_case "$name" "$2"
  cp -a "$dir/fixture" "$dir/windows"
  (cd "$dir/windows" && bash "$here/wine_start.sh" cmd /c RUN.BAT \
     >"$dir/windows.console" </dev/null)
  echo $? >"$dir/windows.status"
  put "$dir/expected.console" "$3"
  if cmp -s "$dir/expected.console" "$dir/windows.console"; then
    echo "ok   $name"
  else
    fail "$name" "batch output differs"
    show windows "$dir/windows"
  fi
}

# The shipped batch file must find the tool, convert, and branch on
# ERRORLEVEL both ways.
shipped_batch() {
  cp "$examples/COMMANDS.TXT" "$examples/HEADER.TXT" "$examples/RUN.BAT" .
  cp "$windows_exe" CMD2SCR.EXE
}
failing_shipped_batch() { shipped_batch && rm HEADER.TXT; }
batch batch-file-converts shipped_batch 'Script written to SCRIPT.SCR\r\n'
cmp -s "$examples/EXPECTED.SCR" "$work/batch-file-converts/windows/SCRIPT.SCR" ||
  fail batch-file-converts "SCRIPT.SCR differs from EXPECTED.SCR"
batch batch-file-fails failing_shipped_batch \
  'file not found .. HEADER.TXT\r\nNo script: see the message above\r\n'

# cmd hands on the command text as typed. Windows reads the program name
# with its own rule (a backslash is an ordinary character), so the \" in
# this one must not open a stretch that takes the arguments with it.
program_name_batch() {
  mkdir SUB
  cp "$windows_exe" SUB/CMD2SCR.EXE
  put RUN.BAT '@ECHO OFF\r\n"SUB\\"CMD2SCR.EXE NONE.TXT\r\nECHO.\r\n'\
'ECHO %ERRORLEVEL%\r\n"SUB\\CMD2SCR"  "A B"\tC\r\nECHO.\r\n'
}
batch program-name-as-typed program_name_batch \
  'file not found .. NONE.TXT\r\n1\r\nfile not found .. A B\r\n'

# Slips in the order of the names are caught before anything is written,
# and two spellings of a file that does not exist yet are one file.
same work-name-left-out failure_files CMD.TXT HDR.TXT NEW.TXT
same work-name-left-out-script-exists failure_files CMD.TXT HDR.TXT OUT.TXT
same work-and-header-swapped failure_files CMD.TXT HDR.TXT TMP.TXT OUT.TXT
same header-missing-work-is-directory failure_files CMD.TXT SUB NONE.TXT OUT.TXT
same empty-script-argument failure_files CMD.TXT TMP.TXT HDR.TXT OUT.TXT ""
same work-is-new-header failure_files CMD.TXT TMP.TXT ./TMP.TXT OUT.TXT
same work-is-new-header-through-folder failure_files CMD.TXT NEW.TXT \
  SUB/../NEW.TXT OUT.TXT
same script-is-new-work-through-folder failure_files CMD.TXT TMP.TXT HDR.TXT \
  SUB/../TMP.TXT
expect work-is-new-header-by-backslash failure_files 1 'file used twice .. NEW.TXT' \
  CMD.TXT NEW.TXT 'SUB\..\new.txt' OUT.TXT
check_file work-is-new-header-by-backslash NEW.TXT -

echo "$cases cases, $failures failures"
[ "$failures" = 0 ]
