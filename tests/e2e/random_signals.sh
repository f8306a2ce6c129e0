#!/usr/bin/env bash
# Signals at random moments of real "-ATO" runs on a large command file.
# Each run must leave the command file holding exactly its old text or
# exactly its filtered text, and no work file; a run that the signal ends
# dies by it (so the shell sees 128 + the signal), one that finished
# before it ends with 0. A signal the run was started with ignored, or
# blocked, is none: the run completes with 0. Usage:
#   random_signals.sh TOOL WORK-DIR [RUNS]
# RUNS (or CMD2SCR_SIGNAL_RUNS) is the number of random SIGINTs, 6 unless
# given; a few more runs send SIGTERM, and start the tool with SIGINT
# ignored and blocked. Exit status: 0 passed, 1 failed.
set -u

tool=$1
dir=$2
runs=${3:-${CMD2SCR_SIGNAL_RUNS:-6}}

rm -rf "$dir"
mkdir -p "$dir" || exit 1
cd "$dir" || exit 1

# About 40 MB: many buffers in each pass, kept and marked lines.
{
  for ((i = 0; i < 2000; i++)); do
    printf 'FORUM AREA%d (A B C)\r\n# a note %d\r\nMAIL SEND - text %d #x\r\n' \
      "$i" "$i" "$i"
  done
} >block.txt
for ((i = 0; i < 400; i++)); do cat block.txt; done >ORIGINAL.TXT
rm block.txt
cp ORIGINAL.TXT CMD.TXT
"$tool" CMD.TXT WORK.TMP -ATO || { echo "FAIL: the clean run failed"; exit 1; }
mv CMD.TXT FILTERED.TXT

# The clean run's time in milliseconds, to spread the signals over it.
cp ORIGINAL.TXT CMD.TXT
start=$(date +%s%N)
"$tool" CMD.TXT WORK.TMP -ATO || exit 1
clean_ms=$((($(date +%s%N) - start) / 1000000))
[ "$clean_ms" -gt 0 ] || clean_ms=1
echo "clean run: ${clean_ms} ms on $(stat -c %s ORIGINAL.TXT) bytes"

failures=0
fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

# one_run WHAT SIGNAL DELAY-MS START-PREFIX... : starts the tool, sends
# SIGNAL after DELAY-MS, and sets `status`; checks the files.
one_run() {
  local what=$1 signal=$2 delay_ms=$3
  shift 3
  cp ORIGINAL.TXT CMD.TXT
  rm -f WORK.TMP
  "$@" "$tool" CMD.TXT WORK.TMP -ATO &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -s "$signal" "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  if cmp -s CMD.TXT ORIGINAL.TXT; then
    command_holds=old
  elif cmp -s CMD.TXT FILTERED.TXT; then
    command_holds=filtered
  else
    command_holds=other
    fail "$what" "the command file holds $(stat -c %s CMD.TXT) bytes," \
         "neither its old nor its filtered text"
  fi
  [ ! -e WORK.TMP ] || fail "$what" "the work file was left"
  echo "$what: status $status, command file $command_holds"
}

# The shell would start a job with SIGINT ignored: env gives it back its
# default action.
declare -A outcomes=()
for ((run = 1; run <= runs; run++)); do
  delay=$((RANDOM % (clean_ms + clean_ms / 5 + 1)))
  one_run "SIGINT at ${delay} ms" INT "$delay" env --default-signal=INT
  case $status in
    130) ;;
    0) [ "$command_holds" = filtered ] ||
         fail "SIGINT at ${delay} ms" "status 0 with the old text" ;;
    *) fail "SIGINT at ${delay} ms" "status $status, not 130 (SIGINT) or 0" ;;
  esac
  outcomes[$status-$command_holds]=$((${outcomes[$status-$command_holds]:-0} + 1))
done

delay=$((clean_ms / 2))
one_run "SIGTERM at ${delay} ms" TERM "$delay" env --default-signal=TERM
[ "$status" = 143 ] || [ "$status" = 0 ] ||
  fail "SIGTERM" "status $status, not 143 (SIGTERM) or 0"
for how in ignored blocked; do
  option=--ignore-signal=INT
  [ $how = ignored ] || option=--block-signal=INT
  one_run "SIGINT $how at ${delay} ms" INT "$delay" env "$option"
  [ "$status" = 0 ] && [ "$command_holds" = filtered ] ||
    fail "SIGINT $how" "status $status, the run did not complete"
done

for outcome in "${!outcomes[@]}"; do
  echo "SIGINT runs with status and command file $outcome: ${outcomes[$outcome]}"
done
echo "$((runs + 3)) runs, $failures failures"
[ $failures -eq 0 ] || exit 1
rm -rf "$dir"
