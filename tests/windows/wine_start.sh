#!/usr/bin/env bash
# Starts a Windows program under Wine as `wine PROGRAM ARGS...` would, for
# the tests. On a loaded machine Wine itself now and then refuses a start
# ("Application could not be started, or no application associated with
# the specified file. ShellExecuteEx failed: Internal error."), before the
# program runs: that is no outcome of the program, so the start is made
# again, at most twice, and the log says so (on standard error). The
# program's standard output and standard error are held in files until it
# ends and then passed on unchanged; its exit status is this script's.
# Usage: wine_start.sh PROGRAM ARGS...
set -u

held=$(mktemp -d "${TMPDIR:-/tmp}/wine-start.XXXXXX") || exit 1
for try in 1 2 3; do
  wine "$@" >"$held/out" 2>"$held/err"
  status=$?
  if [ "$try" -lt 3 ] &&
     grep -qs 'ShellExecuteEx failed' "$held/out" "$held/err"; then
    echo "wine_start.sh: Wine refused to start $1 (start $try of 3);" \
         "starting it again" >&2
    continue
  fi
  break
done
cat "$held/out"
cat "$held/err" >&2
rm -rf "$held"
exit "$status"
