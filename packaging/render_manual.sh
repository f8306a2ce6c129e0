#!/usr/bin/env bash
# Renders a manual page (doc/NAME.1, its placeholders filled) as the plain
# text that the DOS or the Windows package ships, in its host's own form:
#
# - the page's host register set (host-dos or host-windows), so that its
#   ".ie \n[host-dos]" lines give the package's paths and file names;
# - an example's prompt "$ cmd2scr" or "$ cmd2chk" in a literal block
#   becomes that host's "C:\>CMD2SCR" or "C:\>CMD2CHK";
# - no word broken across lines: no hyphenation, and no break after a "-"
#   of the text ("Ctrl-Break", "-ATO");
# - no Unix page header ("CMD2SCR(1)  BSD General Commands Manual ..."):
#   the first line and the empty lines behind it are dropped;
# - no bold, underline or overstrike, and CR LF line ends.
#
# Usage: render_manual.sh dos|windows PAGE OUT
set -euo pipefail

if [ "$#" -ne 3 ] || { [ "$1" != dos ] && [ "$1" != windows ]; }; then
  echo "usage: $0 dos|windows PAGE OUT" >&2
  exit 2
fi
host=$1 page=$2 out=$3

preamble=$(mktemp)
log=$(mktemp)
trap 'rm -f "$preamble" "$log"' EXIT
# mdoc turns hyphenation on again at every paragraph with these flags.
printf '%s\n' ".nr host-$host 1" '.nr doc-hyphen-flags 0' '.hy 0' \
  '.cflags 0 - \[hy] \[en] \[em]' >"$preamble"

sed -e '/^\.Bd -literal/,/^\.Ed/{
          s/^\$ cmd2scr /C:\\e>CMD2SCR /
          s/^\$ cmd2chk /C:\\e>CMD2CHK /
        }' "$page" |
  groff -mdoc -Tascii -P-cbou "$preamble" - 2>"$log" |
  sed -e '1d' | sed -e '/./,$!d' -e 's/$/\r/' >"$out"
if [ -s "$log" ]; then
  cat "$log" >&2
  exit 1
fi
