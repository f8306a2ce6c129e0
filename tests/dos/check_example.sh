#!/usr/bin/env bash
# Runs CMD2CHK.COM in DOSBox: on examples/MISTAKES.TXT it must print
# exactly the findings in examples/MISTAKES.CHK, and with --calls on
# examples/COMMANDS.TXT exactly the listing in CALLS (CR LF line ends), each
# with errorlevel 1, leaving the files as they were. A file argument with
# wildcards must stand for the files that DOS finds for it, in the order
# that DIR shows them, directories left out; one that matches nothing
# gives "no file matches" and errorlevel 2; "/?" gives the usage and 0.
#
# Usage: check_example.sh COM-FILE EXAMPLES-DIR CALLS
# Exit status: 0 passed, 1 failed, 77 skipped (dosbox is missing).
set -u

readonly dosbox_seconds=60

com_file=$1
examples=$2
calls=$3

# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

require_dosbox "$com_file"

# C: holds the command files, W the files for the wildcards (and a
# directory whose name matches); D: the program, the batch file and what it
# records.
base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2chk-dos.XXXXXX") || exit 1
mkdir -p "$base/c/W/SUB.CMD" "$base/d" "$base/home"
cp "$examples/MISTAKES.TXT" "$examples/COMMANDS.TXT" "$base/c/"
for name in B A C; do
  printf 'FORUM\r\n' >"$base/c/W/$name.CMD"
done
printf 'EXIT\r\n' >"$base/c/W/X.TXT"
printf 'FORUM\r\n' >"$base/c/W/C1.TXT"
printf 'MAIL\r\n' >"$base/c/W/C2.TXT"
cp "$com_file" "$base/d/CMD2CHK.COM"

# run NAME ARGUMENTS: the lines of the batch file that run the checker into
# D:\NAME.OUT and its errorlevel into D:\NAME.EL.
run() {
  echo "D:\\CMD2CHK.COM $2 > D:\\$1.OUT"
  errorlevel_lines "D:\\$1.EL"
}
{
  echo '@echo off'
  run FINDINGS MISTAKES.TXT
  run CALLS '--calls COMMANDS.TXT'
  run WILD 'W\*.CMD'
  run NONE 'W\NONE*.CMD'
  run QUESTION 'W\C?.TXT'
  echo 'dir W\C?.TXT > D:\DIRQ.OUT'
  run HELP '/?'
  echo 'dir W\*.CMD > D:\DIR.OUT'
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"
run_dosbox "$base" $dosbox_seconds || {
  echo "FAIL: dosbox did not end in time; kept $base" >&2
  exit 1
}

failed=0
# expect_level NAME LEVEL: the run NAME ended with errorlevel LEVEL.
expect_level() {
  local status
  status=$(recorded_errorlevel "$base/d/$1.EL")
  if [ "$status" != "$2" ]; then
    echo "FAIL: $1: errorlevel ${status:-not recorded}, expected $2" >&2
    failed=1
  fi
}
# expect_output NAME FILE: the run NAME printed FILE, with CR LF line ends.
expect_output() {
  tr -d '\r' <"$2" | sed 's/$/\r/' >"$base/$1.expected"
  if ! cmp -s "$base/d/$1.OUT" "$base/$1.expected"; then
    echo "FAIL: $1: the output differs from what was expected:" >&2
    diff "$base/$1.expected" "$base/d/$1.OUT" >&2
    failed=1
  fi
}

expect_level FINDINGS 1
expect_output FINDINGS "$examples/MISTAKES.CHK"
expect_level CALLS 1
expect_output CALLS "$calls"
# The files DIR shows, in its order, without the directory.
tr -d '\r' <"$base/d/DIR.OUT" | awk '$2 == "CMD" && $3 != "<DIR>" {
  printf "W\\%s.CMD:1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI line; end the file with one\n", $1
}' >"$base/wild.txt"
if [ "$(wc -l <"$base/wild.txt")" -ne 3 ]; then
  echo "FAIL: DIR did not show the three files:" >&2
  cat "$base/d/DIR.OUT" >&2
  failed=1
fi
expect_level WILD 1
expect_output WILD "$base/wild.txt"
expect_level NONE 2
printf 'W\\NONE*.CMD: no file matches\n' >"$base/none.txt"
expect_output NONE "$base/none.txt"
# "?" stands for one character: the files DIR shows for it.
tr -d '\r' <"$base/d/DIRQ.OUT" | awk '$2 == "TXT" {
  printf "W\\%s.TXT:1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI line; end the file with one\n", $1
}' >"$base/question.txt"
if [ "$(wc -l <"$base/question.txt")" -ne 2 ]; then
  echo "FAIL: DIR did not show the two files for W\C?.TXT:" >&2
  cat "$base/d/DIRQ.OUT" >&2
  failed=1
fi
expect_level QUESTION 1
expect_output QUESTION "$base/question.txt"
expect_level HELP 0
if ! head -1 "$base/d/HELP.OUT" | grep -q '^usage: cmd2chk'; then
  echo "FAIL: /? printed no usage" >&2
  failed=1
fi
for file in MISTAKES.TXT COMMANDS.TXT; do
  if ! cmp -s "$base/c/$file" "$examples/$file"; then
    echo "FAIL: $file was changed" >&2
    failed=1
  fi
done
if [ $failed -ne 0 ]; then
  echo "kept $base for a look" >&2
  exit 1
fi
remove_runs "$base"
echo "PASS: $(wc -l <"$examples/MISTAKES.CHK") findings, the calls listing, wildcards and /?"
