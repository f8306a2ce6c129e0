#!/usr/bin/env bash
# Runs every example that the README and the manual pages show with its
# output, and requires the output shown, so that no example can drift from
# what the programs print. (The packages' own texts, as shipped, are run
# on their hosts by the release tests: text_examples.sh.)
#
# - README.md: a fenced block whose first line is `$ cmd2scr ...` or
#   `$ cmd2chk ...` and that has more lines: those lines are the output.
# - doc/*.1: a literal block (.Bd -literal ... .Ed) whose first line is such
#   a command and that has more lines. A manual folds long lines to fit the
#   page, so there the output is compared with all white space runs taken as
#   one blank.
# - doc/*.1: a literal block after the comment `.\" example-input`, then one
#   after `.\" example-script`: the script that a conversion of that command
#   file (CR LF line ends) with an empty header must give.
# - examples/HEADER.TXT: calls nothing, and its comments name exactly the
#   subroutines that the example's body (EXPECTED.SCR) calls.
#
# The commands run in a copy of examples/, so a name in the output is the
# shipped file's own name. Line ends are not compared (the manual pages
# and this README say what they are); everything else is.
#
# Usage: doc_examples.sh SOURCE_DIR WORK_DIR CMD2SCR CMD2CHK
# Exit status: 0 passed, 1 failed.
set -u

source_dir=$1
work=$2
tool=$3
checker=$4

failed=0
examples_run=0

# Runs the command line `$1` (words split by blanks, the first naming
# cmd2scr or cmd2chk) in a fresh copy of examples/ and prints its standard
# output.
run_example_command() {
  local words
  read -r -a words <<<"$1"
  local program
  case "${words[0]}" in
    cmd2scr) program=$tool ;;
    cmd2chk) program=$checker ;;
    *) echo "unknown program ${words[0]}" >&2; return 2 ;;
  esac
  rm -rf "$work/run"
  mkdir -p "$work/run"
  cp "$source_dir"/examples/* "$work/run/"
  (cd "$work/run" && "$program" "${words[@]:1}")
  return 0
}

# Takes the text of a roff literal block as it reads on the page: the
# escapes a literal block of these pages uses turned back into characters.
unescape_roff() {
  sed -e 's/\\&//g' -e 's/\\(dq/"/g' -e 's/\\(aq/'"'"'/g' -e 's/\\e/\\/g'
}

# shellcheck source=tests/docs/examples_lib.sh
. "$(dirname "$0")/examples_lib.sh"

mkdir -p "$work"

# The README's fenced blocks that start with a command line.
awk -v out="$work/readme" '
  /^```/ {
    if (in_block) { in_block = 0; if (lines > 1) close(file); next }
    in_block = 1; lines = 0; next
  }
  in_block {
    lines++
    if (lines == 1) {
      if ($0 !~ /^\$ cmd2(scr|chk) /) { in_block = 0; next }
      n++; file = out "." n; print substr($0, 3) > (file ".command")
      close(file ".command"); printf "" > file
      start[n] = NR
      next
    }
    print > file
  }
' "$source_dir/README.md"
for command_file in "$work"/readme.*.command; do
  [ -e "$command_file" ] || continue
  expected=${command_file%.command}
  [ -s "$expected" ] || continue
  command_line=$(cat "$command_file")
  run_example_command "$command_line" >"$expected.actual"
  compare_output "README.md: \$ $command_line" "$expected" "$expected.actual" exact
done

# The manual pages' literal blocks.
for page in "$source_dir"/doc/*.1; do
  name=$(basename "$page")
  rm -f "$work/$name".*
  awk -v out="$work/$name" '
    /^\.\\" example-input/ { kind = "input"; next }
    /^\.\\" example-script/ { kind = "script"; next }
    /^\.Bd -literal/ { in_block = 1; lines = 0; n++; file = out "." n; printf "" > file; this_kind = kind; kind = ""; next }
    /^\.Ed/ {
      if (in_block) {
        close(file)
        if (this_kind != "") { print this_kind > (file ".kind"); close(file ".kind") }
      }
      in_block = 0; next
    }
    in_block { print > file }
  ' "$page"
  input=""
  for block in $(ls "$work/$name".* 2>/dev/null | grep -E '\.[0-9]+$' | sort -t. -k3 -n); do
    unescape_roff <"$block" >"$block.text"
    kind=""
    [ -e "$block.kind" ] && kind=$(cat "$block.kind")
    if [ "$kind" = input ]; then
      input=$block.text
      continue
    fi
    if [ "$kind" = script ]; then
      if [ -z "$input" ]; then
        fail "$name" "an example-script block without an example-input block before it"
        continue
      fi
      rm -rf "$work/conv" && mkdir -p "$work/conv"
      sed 's/$/\r/' "$input" >"$work/conv/COMMANDS.TXT"
      : >"$work/conv/HEADER.TXT"
      (cd "$work/conv" && "$tool" COMMANDS.TXT WORK.TMP HEADER.TXT SCRIPT.SCR >/dev/null)
      compare_output "$name: the script of the example command file" \
        "$block.text" "$work/conv/SCRIPT.SCR" exact
      input=""
      continue
    fi
    first=$(head -n 1 "$block.text")
    case "$first" in
      '$ cmd2scr '* | '$ cmd2chk '*) ;;
      *) continue ;;
    esac
    [ "$(wc -l <"$block.text")" -gt 1 ] || continue
    tail -n +2 "$block.text" >"$block.expected"
    run_example_command "${first#\$ }" >"$block.actual"
    compare_output "$name: $first" "$block.expected" "$block.actual" folded
  done
done

# The example's header calls nothing (no line but its comments holds a
# gosub), and its comments name exactly the subroutines that the
# example's body calls, as "... body calls A, B and C;".
header=$source_dir/examples/HEADER.TXT
if tr -d '\r' <"$header" | grep -v "^'" | grep -q -i 'gosub'; then
  fail "examples/HEADER.TXT" "the header calls a subroutine"
fi
named=$(tr -d '\r' <"$header" | sed -n "s/^' *//p" | tr '\n' ' ' |
        sed -n 's/.*body calls \([^;]*\);.*/\1/p' |
        sed -e 's/ and /, /' | tr -s ', ' '\n\n' | sort -u)
called=$(tr -d '\r' <"$source_dir/examples/EXPECTED.SCR" |
         sed -n 's/^gosub //p' | sort -u)
if [ -z "$named" ] || [ "$named" != "$called" ]; then
  fail "examples/HEADER.TXT" "its comments name [$(echo $named)], the body calls [$(echo $called)]"
fi

if [ "$examples_run" -eq 0 ]; then
  fail "documents" "no example with its output was found"
fi
[ "$failed" -eq 0 ] && echo "PASS: $examples_run examples give the output shown"
exit "$failed"
