#!/usr/bin/env bash
# A Ctrl-C at every Win32 file call of an "-ATO" run on the Windows host
# (break_sweep.exe, see break_sweep.cpp), each N in a Wine process of its
# own. Every run must leave the command file holding exactly its old text
# or exactly its filtered text and no work file, and end with status 1 and
# "interrupted .. CMD.TXT"; one past the count, the clean run again.
# Usage: break_sweep.sh BREAK_SWEEP_EXE WORK_DIR
# The Wine session (WINEPREFIX and its server) is set up by the caller.
# Exit status: 0 passed, 1 failed, 77 skipped (no wine).
set -u

exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(realpath -m "$2")
unset DISPLAY WAYLAND_DISPLAY
command -v wine >/dev/null || { echo "SKIPPED: wine is missing"; exit 77; }

readonly original='FORUM A\r\n# note\r\nMAIL B\r\n#x\r\nEXIT'
readonly filtered='FORUM A\r\nMAIL B\r\nEXIT'

# run N: a fresh directory with the command file, the run with a Ctrl-C at
# call N; sets `status`, `console`, `calls` and `dir`.
run() {
  dir=$work/R$1
  rm -rf "$dir"
  mkdir -p "$dir"
  printf '%b' "$original" >"$dir/CMD.TXT"
  # Through wine_start.sh, which starts the program again when Wine itself
  # refuses the start on a loaded machine.
  (cd "$dir" &&
    bash "$here/wine_start.sh" "$exe" "$1" >"$dir.console" 2>"$dir.errors" </dev/null)
  status=$?
  console=$(cat "$dir.console")
  calls=$(sed -n 's/^calls \([0-9]*\).*/\1/p' "$dir.errors" | tr -d '\r')
}

failures=0
fail() {
  echo "FAIL (Ctrl-C at call $1): $2"
  failures=$((failures + 1))
}

run 0
[ "$status" = 0 ] && [ -n "$calls" ] ||
  { echo "FAIL: the clean run gave status $status, [$console]"; exit 1; }
[ "$(cat "$dir/CMD.TXT")" = "$(printf '%b' "$filtered")" ] ||
  { echo "FAIL: the clean run did not filter the command file"; exit 1; }
all_calls=$calls
echo "clean run: $all_calls file calls"
kept_old=0
made_new=0
for ((n = 1; n <= all_calls + 1; n++)); do
  run "$n"
  text=$(cat "$dir/CMD.TXT"; echo x)
  if [ "$text" = "$(printf '%b' "$original"; echo x)" ]; then
    kept_old=$((kept_old + 1))
  elif [ "$text" = "$(printf '%b' "$filtered"; echo x)" ]; then
    made_new=$((made_new + 1))
  else
    fail "$n" "the command file holds neither its old nor its filtered text"
  fi
  [ ! -e "$dir/WORK.TMP" ] || fail "$n" "the work file was left"
  if [ "$n" -gt "$all_calls" ]; then
    [ "$status" = 0 ] && [ -z "$console" ] ||
      fail "$n" "one past the count: status $status, [$console]"
  elif [ "$status" != 1 ] || [ "$console" != 'interrupted .. CMD.TXT' ]; then
    fail "$n" "status $status, [$console]"
  fi
done
echo "$((all_calls + 1)) runs: $kept_old kept the old text, $made_new the" \
     "filtered text; $failures failures"
# Both ends of the rule were met: breaks that ended the first pass, and
# breaks held until the rewrite was done.
[ "$kept_old" -gt 0 ] && [ "$made_new" -gt 1 ] ||
  { echo "FAIL: the breaks did not reach both passes"; exit 1; }
[ "$failures" = 0 ] || exit 1
rm -rf "$work"
