#!/usr/bin/env bash
# Every C++ source of the tree laid out as .clang-format says, by the
# clang-format the file is pinned to; lists the files that are not.
# Usage: format_check.sh SOURCE_DIR CLANG_FORMAT
set -u
source_dir=$1 clang_format=$2
cd "$source_dir" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench dos -name '*.cpp' -o -name '*.h' | sort)
fi
unformatted=()
for file in "${files[@]}"; do
  "$clang_format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1 ||
    unformatted+=("$file")
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  printf 'not formatted (run %s -i FILE): %s\n' "$clang_format" "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
