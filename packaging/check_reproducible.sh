#!/usr/bin/env bash
# Makes the release twice, from two copies of the tree in two folders of
# different names, and checks that the packages are the same bytes.
# The copies hold the tracked files as they are in the work tree, and both
# builds take SOURCE_DATE_EPOCH from the last commit.
# Usage: check_reproducible.sh   (from anywhere in the tree; TMPDIR is used)
set -euo pipefail
cd "$(dirname "$0")/.."

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-reproducible.XXXXXX")

build() {  # build FOLDER
  mkdir -p "$1"
  git ls-files -z | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$1"
  (cd "$1" && cmake --preset release >"$1.log" 2>&1 &&
     cmake --build --preset release -j6 >>"$1.log" 2>&1) || {
    tail -20 "$1.log" >&2
    echo "the release build in $1 failed; see $1.log" >&2
    exit 1
  }
}
# Two folder names of different lengths, so that a path that slips into a
# package moves everything after it.
build "$base/one" &
build "$base/the-second-build" &
wait %1 && wait %2

status=0
for f in "$base/one/dist/"*; do
  name=${f##*/}
  if cmp -s "$f" "$base/the-second-build/dist/$name"; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name" >&2
    status=1
  fi
done
diff <(ls "$base/one/dist") <(ls "$base/the-second-build/dist") >&2 || status=1
if grep -a -l -e "$base" "$base"/*/dist/* >&2; then
  echo "a build path is in the files above" >&2
  status=1
fi
if [ "$status" = 0 ]; then
  cat "$base/one/dist/SHA256SUMS"
  rm -rf "$base"
  echo "The release is reproducible."
else
  echo "The two releases differ; both are kept in $base" >&2
fi
exit "$status"
