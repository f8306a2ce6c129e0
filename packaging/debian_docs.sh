#!/usr/bin/env bash
# Writes the two documents a Debian package must carry, from LICENSE and
# NEWS: copyright (in Debian's machine-readable format) and changelog.gz
# (the NEWS entry of this version as a Debian changelog entry).
# Usage: debian_docs.sh SOURCE_DIR OUT_DIR VERSION SOURCE_DATE_EPOCH
set -euo pipefail

if [ "$#" -ne 4 ]; then
  echo "usage: $0 SOURCE_DIR OUT_DIR VERSION SOURCE_DATE_EPOCH" >&2
  exit 2
fi
src=$1 out=$2 version=$3 epoch=$4
maintainer="The cmd2scr authors <cmd2scr@example.org>"
mkdir -p "$out"

# The license text goes in indented by one blank, an empty line as " .".
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: cmd2scr"
  echo
  echo "Files: *"
  sed -n 's/^Copyright (c) /Copyright: /p' "$src/LICENSE"
  echo "License: ISC"
  echo
  echo "License: ISC"
  sed -e '/^Copyright (c) /d' "$src/LICENSE" | sed -e '1{/^$/d}' \
    -e 's/^$/./' -e 's/^/ /'
} >"$out/copyright"

# The entry holds the NEWS text between this version's heading and the
# next heading, its "- " items as "* ".
{
  echo "cmd2scr ($version) unstable; urgency=medium"
  echo
  awk -v heading="cmd2scr $version" '
    $0 == heading { inside = 1; getline; next }  # the heading and its rule
    inside && /^cmd2scr [0-9]/ { exit }
    inside { sub(/^- /, "* "); print (length($0) ? "  " $0 : "") }
  ' "$src/NEWS" | sed -e '1{/^$/d}' -e '${/^$/d}'
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")"
} | gzip -9n >"$out/changelog.gz"
