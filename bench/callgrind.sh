#!/usr/bin/env bash
# Instructions per input byte, counted by valgrind's callgrind (the same
# count on every run of the same binary and input, however busy the machine
# is), for a conversion and for -ATO of a 5 MB command file, and for a
# conversion of a 5 MB file of the forms people write by hand
# (make_commands --users) and of one of short lines (--short), with the
# functions that cost the most.
# --smoke: 50 kB files.
# --check: 1 MB files, no profile; fails when a count per input byte is
# above its budget in bench/instruction_budget (lines "conversion N",
# "users N", "short N", "ato N", and "checker N", "checker_users N" and
# "checker_short N", cmd2chk on the bench mix and on the other two).
set -euo pipefail
accepts_check=1
source "$(dirname "$0")/lib.sh"
need_built
need_command valgrind valgrind

budget_file=$bench_root/bench/instruction_budget
bytes=5000000
[ "$smoke" = 1 ] && bytes=50000
[ "$check" = 1 ] && bytes=1000000

cd "$scratch"
"$make_commands" "$bytes" --end > cmd
"$make_commands" "$bytes" --end --users > users
"$make_commands" "$bytes" --end --short > short
make_header hdr

# Prints the instructions that callgrind counted for the command given;
# leaves the profile in callgrind.out.
# A status up to accept_status (default 0) counts as a run that worked:
# cmd2chk gives 1 for findings.
instructions() {
  local status=0
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null \
    2> valgrind.log || status=$?
  [ "$status" -le "${accept_status:-0}" ] || { cat valgrind.log; die "failed: $*"; }
  awk '/Collected :/ { print $NF }' valgrind.log
}

# Instructions $1 per byte of $2 bytes.
per_byte() {
  awk -v n="$1" -v b="$2" 'BEGIN { printf "%.1f", n / b }'
}

# The budget named $1 in the budget file.
budget() {
  awk -v name="$1" '$1 == name { print $2; found = 1 } END { exit !found }' \
    "$budget_file" || die "no budget for $1 in $budget_file"
}

# Fails the check when the figure $2 of the run named $1 is above its
# budget.
failed=0
check_budget() {
  local limit
  limit=$(budget "$1")
  if awk -v n="$2" -v limit="$limit" 'BEGIN { exit !(n > limit) }'; then
    echo "$1: $2 instructions per input byte, above the budget of $limit"
    failed=1
  else
    echo "$1: $2 instructions per input byte, within the budget of $limit"
  fi
}

# The 12 most costly functions of the last profile. awk reads the whole
# listing, so no writer in the pipe is cut off (which pipefail would take
# for a failure).
print_profile() {
  callgrind_annotate callgrind.out 2>/dev/null |
    awk '/file:function/ { on = 1; getline; next }
         on && NF && shown < 12 { print; ++shown }'
}

[ "$smoke" = 1 ] && echo "smoke run: these figures mean nothing"
echo "command files: $(file_size cmd) bytes (bench mix), $(file_size users) bytes (--users), $(file_size short) bytes (--short)"
# Runs the tool on the command file $2 and checks or reports the count as
# the run named $1.
measure() {
  local name=$1 file=$2
  shift 2
  local count size
  # Taken first: "-ATO" rewrites the file.
  size=$(file_size "$file")
  count=$(instructions "$tool" "$file" "$@")
  if [ "$check" = 1 ]; then
    check_budget "$name" "$(per_byte "$count" "$size")"
  else
    echo "$name: $count instructions, $(per_byte "$count" "$size") per input byte"
    print_profile
  fi
}
measure conversion cmd work hdr script
measure users users work hdr script
measure short short work hdr script
measure ato cmd work -ATO
# The checker on the same bench mix (taken again: -ATO rewrote it).
"$make_commands" "$bytes" --end > cmd
accept_status=1 tool=$checker measure checker cmd
accept_status=1 tool=$checker measure checker_users users
accept_status=1 tool=$checker measure checker_short short
[ "$check" = 1 ] && exit "$failed"
exit 0
