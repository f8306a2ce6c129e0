#!/usr/bin/env bash
# Runs every example that the README and the manual pages show with its
# output, and requires the output shown, so that no example can drift from
# what the programs print.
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

fail() {  # fail WHERE WHAT
  echo "FAIL: $1: $2"
  failed=1
}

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

# Prints file $1 with every run of white space (line ends included) taken
# as one blank, without blanks at either end.
fold_white_space() {
  tr -s ' \n\t' '   ' <"$1" | sed -e 's/^ //' -e 's/ $//'
}

# Compares the expected text in file $2 with the actual in $3, for the
# example named $1; $4 is "exact" (line by line) or "folded" (white space
# runs taken as one blank). A line "..." in the expected text stands for
# any lines of the output: the lines shown must then come in that order,
# the first at the start unless "..." comes first, the last at the end
# unless "..." comes last.
compare_output() {
  local where=$1 expected=$2 actual=$3 mode=$4
  examples_run=$((examples_run + 1))
  tr -d '\r' <"$actual" >"$actual.lf"
  # A message has no line end of its own: take the output as lines.
  if [ -s "$actual.lf" ] && [ "$(tail -c 1 "$actual.lf" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo >>"$actual.lf"
  fi
  if ! grep -qx '\.\.\.' "$expected"; then
    if [ "$mode" = folded ]; then
      [ "$(fold_white_space "$expected")" = "$(fold_white_space "$actual.lf")" ] && return
    else
      cmp -s "$expected" "$actual.lf" && return
    fi
    fail "$where" "the output differs from the one shown"
    diff "$expected" "$actual.lf"
    return
  fi
  # An excerpt: each stretch between "..." lines, taken as one text, must
  # be found in the output, in order.
  local text pieces
  if [ "$mode" = folded ]; then
    text=" $(fold_white_space "$actual.lf") "
  else
    text=$'\n'$(cat "$actual.lf")$'\n'
  fi
  awk -v mode="$mode" '
    /^\.\.\.$/ { print "\001"; next }
    { print }
  ' "$expected" >"$expected.pieces"
  local rest=$text first=1 anchored_start=1 piece="" line
  [ "$(head -n 1 "$expected")" = "..." ] && anchored_start=0
  local ok=1
  while IFS= read -r line || [ -n "$line" ]; do
    if [ "$line" = $'\001' ]; then
      if [ -n "$piece" ]; then
        excerpt_find || ok=0
      fi
      piece=""
      first=0
      continue
    fi
    piece+="$line"$'\n'
  done <"$expected.pieces"
  if [ -n "$piece" ]; then
    excerpt_find last || ok=0
  fi
  [ "$ok" -eq 1 ] && return
  fail "$where" "the lines shown are not in the output, in that order"
  cat "$actual.lf"
}

# Finds `piece` (lines) in `rest`, the output not yet matched, and cuts
# `rest` behind it. At the start it must stand first unless the example
# starts with "..."; with "last" it must stand at the end. Gives 1 when it
# is not found.
excerpt_find() {
  local wanted
  if [ "$mode" = folded ]; then
    wanted=" $(printf '%s' "$piece" | tr -s ' \n\t' '   ' | sed -e 's/^ //' -e 's/ $//') "
  else
    wanted=$'\n'$piece
  fi
  case "$rest" in
    *"$wanted"*) ;;
    *) return 1 ;;
  esac
  if [ "$first" -eq 1 ] && [ "$anchored_start" -eq 1 ] &&
     [ "${rest#"$wanted"}" = "$rest" ]; then
    return 1
  fi
  if [ "${1:-}" = last ]; then
    [ "${rest%"$wanted"}" != "$rest" ] || return 1
  fi
  rest=${rest#*"$wanted"}
  # The blank or line end that closed the piece opens what follows.
  if [ "$mode" = folded ]; then rest=" $rest"; else rest=$'\n'$rest; fi
  return 0
}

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
