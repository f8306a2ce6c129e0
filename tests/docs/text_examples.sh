#!/usr/bin/env bash
# Runs the examples of a package's plain texts (its README, its manuals as
# the package ships them or as man renders them) on the host the package
# is for, by the package's own programs, and requires the output shown.
#
# An example is a session: an indented line that begins with a prompt,
# "$ " or the DOS and Windows "C:\...>", then the command; the lines
# below it that are indented at least as far (or empty) are what that
# command prints, up to the next prompt line or a line indented less. The
# commands of a session run in turn in one folder, the package's example
# folder, and a session in which no command shows any output is not run.
# The output is compared with white space runs taken as one blank, since
# the texts fold long lines to fit the page; a line "..." stands for any
# lines (see examples_lib.sh). Line ends are not compared.
#
# Usage: text_examples.sh HOST WORK_DIR FOLDER TEXT...
#   HOST  posix: each command run by bash in FOLDER (PATH set by the caller)
#         wine: each command run by Wine's cmd in FOLDER (WINEPREFIX set)
#         dosbox:BASE:DOS_FOLDER:DOS_PATH: every command in one DOSBox run,
#         BASE as tests/dos/dosbox.sh lays it out, FOLDER its C: folder
#         DOS_FOLDER, with PATH set to DOS_PATH
# Exit status: 0 passed, 1 failed.
set -u

if [ "$#" -lt 4 ]; then
  echo "usage: $0 posix|wine|dosbox:BASE:DOS_FOLDER:DOS_PATH WORK_DIR FOLDER TEXT..." >&2
  exit 2
fi
host=$1 work=$2 folder=$3
shift 3

failed=0
examples_run=0
# shellcheck source=tests/docs/examples_lib.sh
. "$(dirname "$0")/examples_lib.sh"

rm -rf "$work"
mkdir -p "$work"

# The sessions of every text, numbered across them: for command K of
# session S, $work/S.K.command (its text) and $work/S.K.expected (its
# output as shown); $work/S.where names the text.
session=0
for text in "$@"; do
  session=$(tr -d '\r' <"$text" | awk -v out="$work/" -v first="$session" '
    function indent_of(line) { match(line, /^ */); return RLENGTH }
    function close_command() {
      if (command != "") { close(out s "." k ".expected"); command = "" }
    }
    function end_session() {
      close_command()
      if (in_session && !shown) {
        # Nothing shown: nothing to hold the commands to.
        for (i = 1; i <= k; i++) {
          system("rm -f \"" out s "." i ".command\" \"" out s "." i ".expected\"")
        }
        s--
      }
      in_session = 0
    }
    BEGIN { s = first }
    {
      line = $0
      if (match(line, /^ *(\$ |C:\\[^>]*>)[^ ]/)) {
        prompt_end = RSTART + RLENGTH - 2
        this_indent = indent_of(line)
        if (!in_session || this_indent != session_indent) {
          end_session()
          s++; k = 0; shown = 0; in_session = 1; session_indent = this_indent
        }
        close_command()
        k++
        command = substr(line, prompt_end + 1)
        print command > (out s "." k ".command"); close(out s "." k ".command")
        printf "" > (out s "." k ".expected")
        next
      }
      if (!in_session) next
      if (line != "" && indent_of(line) < session_indent) { end_session(); next }
      if (line != "") {
        shown = 1
        print substr(line, session_indent + 1) > (out s "." k ".expected")
      }
    }
    END { end_session(); print s }
  ')
  for f in "$work"/*.command; do
    [ -e "$f" ] || continue
    n=${f##*/}; n=${n%%.*}
    [ -e "$work/$n.where" ] || echo "${text##*/}" >"$work/$n.where"
  done
done
if [ "$session" -eq 0 ]; then
  fail "$*" "no example with its output was found"
  exit 1
fi

# Runs every command, its output into $work/S.K.actual.
case "$host" in
  posix)
    for s in $(seq 1 "$session"); do
      for k in $(seq 1 "$(ls "$work/$s".*.command | wc -l)"); do
        (cd "$folder" && bash -c "$(cat "$work/$s.$k.command")") \
          >"$work/$s.$k.actual" 2>/dev/null
      done
    done
    ;;
  wine)
    for s in $(seq 1 "$session"); do
      for k in $(seq 1 "$(ls "$work/$s".*.command | wc -l)"); do
        (cd "$folder" && wine cmd /c "$(cat "$work/$s.$k.command")") \
          >"$work/$s.$k.actual" 2>/dev/null </dev/null
      done
    done
    ;;
  dosbox:*)
    IFS=: read -r _ base dos_folder dos_path <<<"$host"
    # shellcheck source=tests/dos/dosbox.sh
    . "$(dirname "$0")/../dos/dosbox.sh"
    mkdir -p "$base/d/OUT"
    {
      echo '@echo off'
      echo "set PATH=$dos_path"
      echo "cd $dos_folder"
      for s in $(seq 1 "$session"); do
        for k in $(seq 1 "$(ls "$work/$s".*.command | wc -l)"); do
          # command /c: a batch file returns to this one.
          echo "command /c $(cat "$work/$s.$k.command") > D:\\OUT\\$s-$k.TXT"
        done
      done
    } | sed 's/$/\r/' >"$base/d/RUN.BAT"
    write_dosbox_conf "$base"
    run_dosbox "$base" 60 ||
      fail "dosbox" "failed or did not end in time; see $base/dosbox.log"
    for s in $(seq 1 "$session"); do
      for k in $(seq 1 "$(ls "$work/$s".*.command | wc -l)"); do
        cp "$base/d/OUT/$s-$k.TXT" "$work/$s.$k.actual" 2>/dev/null ||
          : >"$work/$s.$k.actual"
      done
    done
    ;;
  *)
    echo "$0: no host $host" >&2
    exit 2
    ;;
esac

for s in $(seq 1 "$session"); do
  for k in $(seq 1 "$(ls "$work/$s".*.command | wc -l)"); do
    compare_output "$(cat "$work/$s.where"): $(cat "$work/$s.$k.command")" \
      "$work/$s.$k.expected" "$work/$s.$k.actual" folded
  done
done
[ "$failed" -eq 0 ] && echo "PASS: $examples_run examples give the output shown"
exit "$failed"
