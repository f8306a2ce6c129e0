# shellcheck shell=bash
# Shared by the scripts that run the examples of the shipped texts
# (doc_examples.sh, text_examples.sh): the comparison of an example's
# output with the one shown. The caller sets failed=0 and examples_run=0.

fail() {  # fail WHERE WHAT
  echo "FAIL: $1: $2"
  failed=1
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

