#!/usr/bin/env bash
# Makes the release twice, from two copies of the tree in two folders of
# different names, and checks that the packages are the same bytes.
# The copies hold the tracked files as they are in the work tree, and both
# builds take the date of the last commit (or SOURCE_DATE_EPOCH).
# Usage: check_reproducible.sh   (from anywhere in the tree; TMPDIR is used)
set -euo pipefail
cd "$(dirname "$0")/.."

# The copies have no .git: the date goes in as a cache variable, not in
# the environment, where it would hide a tool that reads the clock unless
# SOURCE_DATE_EPOCH is set.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
unset SOURCE_DATE_EPOCH
base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-reproducible.XXXXXX")

build() {  # build FOLDER
  mkdir -p "$1"
  git ls-files -z | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$1"
  (cd "$1" && cmake --preset release -DCMD2SCR_SOURCE_DATE_EPOCH="$epoch" >"$1.log" 2>&1 &&
     cmake --build --preset release -j6 >>"$1.log" 2>&1) || {
    tail -20 "$1.log" >&2
    echo "the release build in $1 failed; see $1.log" >&2
    exit 1
  }
}
# Two folder names of different lengths, so that a path that slips into a
# package moves everything after it; one build after the other, seconds
# apart, so that a time stamp taken from the clock shows too.
build "$base/one"
sleep 2
build "$base/the-second-build"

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
