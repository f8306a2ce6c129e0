#!/usr/bin/env bash
# CMD2SCR.COM in DOSBox with drive C: on a disk that fills: a tmpfs of
# 1200 KiB, mounted in a user and mount namespace of its own (no root
# needed, and nothing stays mounted), holding a command file of about
# 690 KB. DOSBox passes a write on to the host's buffered file and reports
# it as done; what does not fit is lost when the file is closed, and only
# measuring what was written shows it. The run must end with errorlevel 1
# and the message naming the file and keep the input files:
# - convert: the body (about 376 KB) fits beside the command file, the
#   script does not: "file write error .. C:\OUT.SCR", and the work file
#   holds the header's text and the whole body (nothing is deleted);
# - ato: every other line is marked, and a filler file leaves room for all
#   of the filtered copy (about 150 KB) but its last, partial page, which
#   is the one lost at the close: "file write error .. C:\WORK.TMP", and
#   the command file is as it was (it must not be cut to what the disk
#   kept of the copy), and the work file, a failed first pass's, is
#   deleted.
#
# Usage: full_disk.sh MODE COM-FILE   (MODE: convert or ato)
# Exit status: 0 passed, 1 failed, 77 skipped (no dosbox, or no user
# namespaces here). Set CMD2SCR_KEEP_RUNS=1 to keep the run of a pass too.
set -u

readonly skip_status=77
readonly dosbox_seconds=60
readonly disk_kib=1200
readonly page=4096
# Blocks of one command line and one comment or marked line, 55 bytes
# each: about 690 KB of command file, and 30 bytes of body or 12 bytes of
# filtered text per block.
readonly blocks=12545

mode=$1
com_file=$2
# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

require_dosbox "$com_file"
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
  echo "SKIP: no user and mount namespaces here (unshare -rm) for a small disk"
  exit $skip_status
fi
base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-dos-full-$mode.XXXXXX") || exit 1
mkdir "$base/c" "$base/d" "$base/home" "$base/files" "$base/after"
# commands LINE: the command file, each FORUM line followed by LINE.
commands() {
  awk -v n=$blocks -v line="$1" 'BEGIN {
    for (i = 0; i < n; i++) printf "FORUM READ\r\n" line "\r\n", i }' \
    >"$base/files/CMD.TXT"
}
case $mode in
  convert)
    commands '; %039d'
    printf "' header\r\n" >"$base/files/HDR.TXT"
    awk -v n=$blocks 'BEGIN {
      printf "\047 header\r\n"
      for (i = 0; i < n; i++) printf "A[1] = \"READ\"\r\ngosub FORUM\r\n\r\n"
      printf "return\r\n" }' >"$base/body"
    tail='C:\CMD.TXT C:\WORK.TMP C:\HDR.TXT C:\OUT.SCR'
    console='file write error .. C:\OUT.SCR' ;;
  ato)
    commands '#%040d'
    command_bytes=$(stat -c %s "$base/files/CMD.TXT")
    filtered_bytes=$((12 * blocks))
    # The pages of the disk less those of the command file and the whole
    # pages of the filtered copy.
    filler_pages=$((disk_kib * 1024 / page - (command_bytes + page - 1) / page -
                    filtered_bytes / page))
    head -c $((filler_pages * page)) /dev/zero >"$base/files/FILLER.BIN"
    tail='C:\CMD.TXT C:\WORK.TMP -ATO'
    console='file write error .. C:\WORK.TMP' ;;
  *) echo "FAIL: no mode $mode" >&2; exit 1 ;;
esac
cp "$com_file" "$base/d/CMD2SCR.COM"
{
  echo '@echo off'
  echo "D:\\CMD2SCR.COM > D:\\OUT.TXT $tail"
  errorlevel_lines 'D:\EL.TXT' 255
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"

# The disk lives as long as the namespace: what the run left on it is
# copied out before the namespace ends. The inner script expands its own
# variables, which are exported to it.
export base disk_kib dosbox_seconds
# shellcheck disable=SC2016
unshare --user --map-root-user --mount bash -c '
  . "$0"
  mount -t tmpfs -o "size=${disk_kib}k" tmpfs "$base/c" || exit 1
  cp "$base/files/"* "$base/c/" || exit 1
  run_dosbox "$base" "$dosbox_seconds"
  echo $? >"$base/dosbox.status"
  cp -a "$base/c/." "$base/after/"
' "$(dirname "$0")/dosbox.sh" || {
  echo "FAIL ($mode): the small disk could not be set up; kept $base" >&2
  exit 1
}

failed=0
fail() {
  echo "FAIL ($mode): $*" >&2
  failed=1
}
[ "$(cat "$base/dosbox.status" 2>/dev/null)" = 0 ] ||
  fail "dosbox ended with $(cat "$base/dosbox.status" 2>/dev/null)" \
       "(124: timed out); see $base/dosbox.log"
status=$(recorded_errorlevel "$base/d/EL.TXT")
[ "$status" = 1 ] || fail "errorlevel ${status:-none}, expected 1"
[ "$(cat "$base/d/OUT.TXT" 2>/dev/null)" = "$console" ] ||
  fail "console [$(cat "$base/d/OUT.TXT" 2>/dev/null)], expected [$console]"
cmp -s "$base/files/CMD.TXT" "$base/after/CMD.TXT" ||
  fail "the command file changed"
if [ "$mode" = convert ]; then
  [ -f "$base/after/WORK.TMP" ] || fail "the work file was deleted"
  cmp -s "$base/files/HDR.TXT" "$base/after/HDR.TXT" ||
    fail "the header file changed"
  cmp -s "$base/body" "$base/after/WORK.TMP" ||
    fail "the work file does not hold the header and the whole body"
elif [ -e "$base/after/WORK.TMP" ]; then
  fail "the work file of the failed first pass was left"
fi

if [ $failed -ne 0 ]; then
  echo "kept $base for a look" >&2
  exit 1
fi
remove_runs "$base"
echo "PASS ($mode): errorlevel $status, $console"
