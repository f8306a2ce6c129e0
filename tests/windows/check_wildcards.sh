#!/usr/bin/env bash
# cmd2chk.exe under Wine: a file argument with wildcards ("*" or "?")
# stands for the files that Windows finds for it, in the order that the
# shell's own FOR gives them, directories and hidden files left out; one that matches nothing gives "no file
# matches" and status 2; "/?" gives the usage and status 0.
# Usage: check_wildcards.sh CMD2CHK_EXE WORK_DIR
# The Wine session (WINEPREFIX and its server) is set up by the caller.
set -uo pipefail

checker=$(realpath "$1")
# Each start goes through wine_start.sh, which starts it again when Wine
# itself refuses a start on a loaded machine.
wine_start="$(dirname "$(realpath "$0")")/wine_start.sh"
work=$(realpath -m "$2")
unset DISPLAY WAYLAND_DISPLAY
if ! command -v wine >/dev/null; then
  echo "SKIPPED: wine is missing (Debian: apt-get install wine wine64)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/W/SUB.CMD"
for name in B A C; do
  printf 'FORUM\r\n' >"$work/W/$name.CMD"
done
printf 'EXIT\r\n' >"$work/W/X.TXT"
printf 'FORUM\r\n' >"$work/W/C1.TXT"
printf 'MAIL\r\n' >"$work/W/C2.TXT"
# A hidden file, which a find skips as the shell's own commands do.
printf 'FORUM\r\n' >"$work/W/H.CMD"
cd "$work" || exit 1
wine cmd /c 'attrib +h W\H.CMD' >/dev/null 2>&1

failed=0
# expect STATUS EXPECTED-FILE ARGUMENT: one run and what it must give.
expect() {
  bash "$wine_start" "$checker" "$3" >"$work/out.txt" 2>/dev/null
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAIL: $3: status $status, expected $1"
    failed=1
  fi
  if ! cmp -s "$work/out.txt" "$2"; then
    echo "FAIL: $3: the output differs:"
    diff "$2" "$work/out.txt"
    failed=1
  fi
}

# Wine's FOR lists the hidden file, where Windows' leaves it out as DIR
# does: it is taken off, once DIR shows it hidden.
if ! wine cmd /c 'dir /b /a:h W\*.CMD' 2>/dev/null | tr -d '\r' | grep -qx H.CMD; then
  echo "FAIL: W\H.CMD was not made hidden"
  failed=1
fi
wine cmd /c 'for %f in (W\*.CMD) do @echo %f' 2>/dev/null | tr -d '\r' |
  grep -vxF 'W\H.CMD' >"$work/found.txt"
if [ "$(wc -l <"$work/found.txt")" -ne 3 ]; then
  echo "FAIL: the shell did not find the three files:"
  cat "$work/found.txt"
  failed=1
fi
sed 's/$/:1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI line; end the file with one\r/' \
  "$work/found.txt" >"$work/expected.txt"
expect 1 "$work/expected.txt" 'W\*.CMD'
# "?" stands for one character.
printf 'W\\C%s.TXT:1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI line; end the file with one\r\n' 1 2 \
  >"$work/expected.txt"
expect 1 "$work/expected.txt" 'W\C?.TXT'
printf 'W\\NONE*.CMD: no file matches\r\n' >"$work/expected.txt"
expect 2 "$work/expected.txt" 'W\NONE*.CMD'
bash "$wine_start" "$checker" /? >"$work/out.txt" 2>/dev/null
status=$?
if [ "$status" -ne 0 ] || ! head -1 "$work/out.txt" | grep -q '^usage: cmd2chk'; then
  echo "FAIL: /?: status $status, and no usage"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "PASS: wildcards in the shell's order, no match, /?"
exit "$failed"
