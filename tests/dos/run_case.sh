#!/usr/bin/env bash
# Runs one case of cases.sh: CMD2SCR.COM in DOSBox and the native build on
# the same fixtures, each in a directory of its own, then compares the files
# they leave, the console bytes and the exit status. A case without a native
# counterpart (its result depends on DOS itself) is compared with the
# expectation it states instead.
#
# Usage: run_case.sh CASE COM-FILE NATIVE-TOOL FIXTURE-DIR...
# Exit status: 0 passed, 1 failed, 77 skipped (dosbox or the native tool
# is missing).
set -u

readonly skip_status=77
readonly dosbox_seconds=60
readonly nobody_id=65534

case_name=$1
com_file=$2
native_tool=$3
shift 3
fixture_dirs=("$@")
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL ($case_name): $*" >&2
  failed=1
}

# shellcheck source=tests/dos/dosbox.sh
. "$here/dosbox.sh"
require_dosbox "$com_file"

# The case sets: tail (the DOS command tail), status (the exit status it
# must end with); optionally native (the argument list of the native run,
# when it is not the tail split at blanks), read_only (a file made
# read-only first: a file, or a directory whose files can then be written
# but not deleted), console (the exact console bytes, when a DOS name in
# the message differs from the native one), and dos_only=1 for a case that
# the native build cannot mirror at all: it must leave the files as they
# were, print `console` and end with `status`; and generate, a function of
# cases.sh that writes files too large to keep in fixtures/ into the
# directory it is given, before both runs get their copies.
# shellcheck source=tests/dos/cases.sh
. "$here/cases.sh"
tail='' status='' native=() read_only='' dos_only='' console='' generate=''
if ! declare -F "case_$case_name" >/dev/null; then
  echo "FAIL: no case $case_name in cases.sh" >&2
  exit 1
fi
"case_$case_name"
[ ${#native[@]} -gt 0 ] || read -r -a native <<<"$tail"
if [ -z "$dos_only" ] && [ ! -x "$native_tool" ]; then
  echo "SKIP: the native build $native_tool is missing" \
       "(build the default preset first, or set CMD2SCR_NATIVE_TOOL)"
  exit $skip_status
fi

# Set CMD2SCR_KEEP_RUNS=1 to keep the directories of passing runs too.

# A read-only file stops only an unprivileged user: as root, both runs
# (DOSBox's file calls and the native tool) are made as nobody.
as_user=()
if [ -n "$read_only" ] && [ "$(id -u)" = 0 ]; then
  setpriv=$(command -v setpriv) || {
    echo "SKIP: setpriv is needed to run as an unprivileged user"
    exit $skip_status
  }
  as_user=("$setpriv" "--reuid=$nobody_id" "--regid=$nobody_id" --clear-groups)
fi

# Everything lives below a directory that an unprivileged user can reach;
# it is kept for a look when the case fails.
base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-dos-$case_name.XXXXXX") || exit 1
chmod 755 "$base"
mkdir "$base/c" "$base/d" "$base/native" "$base/fixtures" "$base/home"
for dir in "${fixture_dirs[@]}"; do
  cp -R "$dir"/* "$base/fixtures/"
done
if [ -n "$generate" ] && ! "$generate" "$base/fixtures"; then
  echo "FAIL ($case_name): $generate could not make its files; kept $base" >&2
  exit 1
fi
cp -R "$base/fixtures/"* "$base/c/"
cp -R "$base/fixtures/"* "$base/native/"
cp "$com_file" "$base/d/CMD2SCR.COM"
[ -n "$dos_only" ] || cp "$native_tool" "$base/cmd2scr"
if [ -n "$read_only" ]; then
  chmod a-w "$base/c/$read_only" "$base/native/$read_only"
fi
[ ${#as_user[@]} -eq 0 ] || chown -R $nobody_id:$nobody_id "$base"

# DOS: drive C: holds the case's files only; D: the program, the batch file
# and what it records. DOSBox has no %ERRORLEVEL%, so the batch file climbs
# the "if errorlevel N" ladder, which holds for every N up to the status.
{
  echo '@echo off'
  echo "D:\\CMD2SCR.COM > D:\\OUT.TXT $tail"
  errorlevel_lines 'D:\EL.TXT' 255
} | sed 's/$/\r/' >"$base/d/RUN.BAT"
write_dosbox_conf "$base"
[ ${#as_user[@]} -eq 0 ] || chown $nobody_id:$nobody_id "$base/d/RUN.BAT" \
                                 "$base/dosbox.conf"

run_dosbox "$base" $dosbox_seconds "${as_user[@]}"
dosbox_status=$?
failed=0
if [ $dosbox_status -ne 0 ]; then
  fail "dosbox ended with status $dosbox_status (124: timed out); see $base/dosbox.log"
fi
if [ ! -f "$base/d/EL.TXT" ] || [ ! -f "$base/d/OUT.TXT" ]; then
  echo "FAIL ($case_name): the batch file did not record the run; kept $base" >&2
  exit 1
fi
dos_status=$(recorded_errorlevel "$base/d/EL.TXT")

if [ -n "$dos_only" ]; then
  reference_status=$status
  reference_dir=$base/fixtures
else
  (cd "$base/native" && timeout --kill-after=5 30 \
     "${as_user[@]}" "$base/cmd2scr" "${native[@]}" >"$base/expected.out")
  reference_status=$?
  reference_dir=$base/native
  [ "$reference_status" = "$status" ] ||
    fail "the native build ended with $reference_status, the case expects $status"
fi
if [ -n "$dos_only" ] || [ -n "$console" ]; then
  printf '%s' "$console" >"$base/expected.out"
fi

[ "$dos_status" = "$reference_status" ] ||
  fail "exit status: DOS $dos_status, expected $reference_status"
cmp -s "$base/d/OUT.TXT" "$base/expected.out" ||
  fail "console: DOS [$(od -An -c "$base/d/OUT.TXT" | tr -s ' \n' ' ')]" \
       "expected [$(od -An -c "$base/expected.out" | tr -s ' \n' ' ')]"
if ! diff -r "$base/c" "$reference_dir" >"$base/files.diff" 2>&1; then
  fail "files differ:"
  cat "$base/files.diff" >&2
fi

if [ $failed -ne 0 ]; then
  echo "tail:$tail" >&2
  echo "kept $base for a look" >&2
  exit 1
fi
remove_runs "$base"
echo "PASS ($case_name): status $dos_status"
