#!/usr/bin/env bash
# The room rule's include check (cmake/check_room_includes.cmake) on small
# trees of one file each: what it lets through and what it refuses, with
# the file named in the refusal.
# Usage: room_includes_test.sh CMAKE CHECK_SCRIPT "RULE" WORK_DIR
set -u
cmake=$1 check=$2 rule=$3 work=$4
failed=0

# case_ EXPECTED FILE LINE: a tree whose one file FILE (under src/) holds
# LINE; EXPECTED is "pass", or a text that the refusal of FILE must hold.
case_() {
  local expected=$1 file=$2 line=$3
  rm -rf "$work"
  mkdir -p "$work/src/$(dirname "$file")"
  printf '%s\n' "// a file of the test tree" "$line" >"$work/src/$file"
  local output status
  output=$("$cmake" -DSOURCE_DIR="$work/src" "-DRULE=$rule" -P "$check" 2>&1)
  status=$?
  if [ "$expected" = pass ]; then
    [ "$status" = 0 ] || { echo "FAIL: $file: $line was refused: $output"; failed=1; }
  elif [ "$status" = 0 ]; then
    echo "FAIL: $file: $line was let through"
    failed=1
  elif ! grep -q -F "$file: " <<<"$output" ||
       ! grep -q -F "$expected" <<<"$output"; then
    echo "FAIL: $file: $line: the refusal does not name it with \"$expected\": $output"
    failed=1
  fi
}

case_ pass dostext/a.cpp '#include "dostext/text.h"'
case_ pass dostext/a.cpp '#include "platform/host.h"'
case_ pass dostext/a.cpp '#include <string.h>'
case_ pass translate/a.h '  #  include "platform/host_limits.h"'
case_ pass cmd2scr/a.cpp '#include "platform/program.h"'
case_ pass cmd2chk/a.cpp '#include "translate/tokenizer.h"'

# A room above, beside, or no room at all.
case_ 'room dostext may use only dostext, platform' \
      dostext/a.cpp '#include "translate/tokenizer.h"'
case_ 'room dostext may use only' dostext/deeper/a.cpp '#include "cmd2scr/runs.h"'
case_ 'room platform may use only platform' platform/a.h '#include "dostext/text.h"'
case_ 'room cmd2scr may use only' cmd2scr/a.cpp '#include "cmd2chk/checker.h"'
case_ 'room cmd2chk may use only' cmd2chk/a.cpp '#include "cmd2scr/runs.h"'
case_ 'names no room' dostext/a.cpp '#include "text.h"'
case_ 'names no room' dostext/a.cpp '#include "gtest/gtest.h"'
case_ 'climbs out of a room' dostext/a.cpp '#include "../translate/tokenizer.h"'
case_ 'climbs out of a room' dostext/a.cpp '#include "dostext/../translate/tokenizer.h"'
case_ 'in double quotes' dostext/a.cpp '#include <translate/tokenizer.h>'
case_ 'names no file' dostext/a.cpp '#include TOKENIZER_HEADER'
case_ 'lies in no room' extra/a.cpp '#include "platform/host.h"'
case_ 'lies in no room' a.cpp '#include "platform/host.h"'

rm -rf "$work"
[ "$failed" = 0 ] || exit 1
echo "PASS"
