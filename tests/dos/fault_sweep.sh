#!/usr/bin/env bash
# The fault sweep of the DOS build: FAULTCMD.COM (the program with a fault
# filter in front of INT 21h, see dos/fault_filter.cpp) in DOSBox, made to
# fail at every file call of one scenario in turn. A first DOSBox run
# counts the calls of a clean run; a second one makes, in a batch loop,
# one run for each N up to that count (and one past it) and each order:
# the N-th open, read, write, close, delete or seek failing with a DOS
# error, the N-th write lost (reported as done, never made), the disk
# filling at the N-th write (that write takes part of its bytes, every
# later one none, with no error: what DOS gives), a critical error at the
# N-th file call (with Fail allowed, and with only Retry and Ignore), and
# a Ctrl-C at the N-th file call. Every run must:
# - end with the right errorlevel: 1 after a failure or a break, 255 when
#   only deleting the work file failed, never 0 before the run is done and
#   never an Abort;
# - print the message naming the file (none when the failing call was the
#   delete, or the message itself): "-ATO" names the command file for
#   every failure once it has opened it for writing, and after a break
#   says "interrupted .. CMD.TXT"; the conversion says "interrupted .."
#   with the file whose call the break failed;
# - keep the files safe: the command and header files unchanged
#   (conversion); for "-ATO" the command file holding its old or exactly
#   its filtered text and no work file, or, when its rewrite failed, the
#   work file holding exactly the filtered text (a break never cuts it:
#   "-ATO" holds it until the rewrite is done); a script or command file
#   reported as done complete; nothing deleted after a failure, but the
#   work file of a first pass of "-ATO" that failed;
# - close every handle it was given, also one that it does not take (an
#   open that a critical error or a break voids).
#
# The checker's scenario runs FAULTCHK.COM, the checker with the same
# filter, on two command files, with a critical error at each of its file
# calls: a failed call concerns its own file only, and the other file's
# findings stay exactly as the clean run gives them.
#
# Usage: fault_sweep.sh SCENARIO FAULT-COM-FILE FIXTURE-DIR EXAMPLES-DIR
# Scenarios of FAULTCMD.COM: convert-small convert-big
# convert-full-header convert-no-header
# strip-small strip-big strip-no-command strip-cr-only strip-ctrl-z, and
# lead-bytes (no faults: the name comparison under a double-byte character
# set); of FAULTCHK.COM: check-two-files. Exit status: 0 passed, 1 failed,
# 77 skipped (no dosbox). Set CMD2SCR_KEEP_RUNS=1 to keep the runs of a
# pass too.
set -u

readonly dosbox_seconds=240

scenario=$1
com_file=$2
fixtures=$3
examples=$4
# shellcheck source=tests/dos/dosbox.sh
. "$(dirname "$0")/dosbox.sh"

require_dosbox "$com_file"

base=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-dos-sweep-$scenario.XXXXXX") || exit 1
mkdir "$base/c" "$base/d" "$base/home" "$base/pristine"
program=$(basename "$com_file")
cp "$com_file" "$base/d/$program"

# The scenario's files, under the names the runs give them.
pristine=$base/pristine
case $scenario in
  convert-small)  # an old script to replace: its name is tried first
    cp "$fixtures/FORMS.TXT" "$pristine/CMD.TXT"
    cp "$examples/HEADER.TXT" "$pristine/HDR.TXT"
    cp "$fixtures/OLD.SCR" "$pristine/OUT.SCR"
    mode="convert" ;;
  convert-big)  # 9 KB against stream buffers of 2 KiB
    cp "$fixtures/BIG.TXT" "$pristine/CMD.TXT"
    cp "$fixtures/BIG.TXT" "$pristine/HDR.TXT"
    mode="convert" ;;
  convert-full-header)  # the header fills the script's first buffer
    cp "$fixtures/FORMS.TXT" "$pristine/CMD.TXT"
    cp "$fixtures/HDRFULL.TXT" "$pristine/HDR.TXT"
    mode="convert" ;;
  convert-no-header)
    cp "$fixtures/FORMS.TXT" "$pristine/CMD.TXT"
    mode="convert" ;;
  strip-small)
    cp "$fixtures/MARKED.TXT" "$pristine/CMD.TXT"
    mode="strip" ;;
  strip-big)
    cp "$fixtures/BIG.TXT" "$pristine/CMD.TXT"
    mode="strip" ;;
  strip-no-command)
    mode="strip" ;;
  strip-cr-only)  # lone CR line ends, lines longer than a buffer
    cp "$fixtures/CRONLY.TXT" "$pristine/CMD.TXT"
    mode="strip" ;;
  strip-ctrl-z)  # more than a buffer of text after a stray 0x1A
    cp "$fixtures/STRAYZ.TXT" "$pristine/CMD.TXT"
    mode="strip" ;;
  lead-bytes)  # no fault: names under a double-byte character set
    cp "$fixtures/FORMS.TXT" "$pristine/CMD.TXT"
    mode="names" ;;
  check-two-files)  # the checker, one file after the other
    cp "$examples/MISTAKES.TXT" "$pristine/A.TXT"
    cp "$examples/MISTAKES.TXT" "$pristine/B.TXT"
    mode="check" ;;
  *) echo "FAIL: no scenario $scenario" >&2; exit 1 ;;
esac
if [ $mode = convert ]; then
  arguments='CMD.TXT WORK.TMP HDR.TXT OUT.SCR'
elif [ $mode = check ]; then
  arguments='A.TXT B.TXT'
else
  arguments='CMD.TXT WORK.TMP -ATO'
fi

failures=0
fail() {
  echo "FAIL ($scenario $1): $2" >&2
  failures=$((failures + 1))
}

# run_batch TAIL...: one DOSBox start that makes each run (the filter's
# order and the tool's arguments, in the directory R<index> of C:) and
# records its errorlevel in EL.TXT there. DOSBox has no %ERRORLEVEL%; the
# ladder tells 0, 1, 2, 255 and anything else (X) apart.
run_batch() {
  local index=0 tail
  {
    echo '@echo off'
    for tail in "$@"; do
      echo "cd \\R$index"
      echo "D:\\$program $tail > OUT.TXT"
      echo 'set EL=0'
      echo 'if errorlevel 1 set EL=1'
      echo 'if errorlevel 2 set EL=2'
      echo 'if errorlevel 3 set EL=X'
      echo 'if errorlevel 255 set EL=255'
      echo 'echo %EL%>EL.TXT'
      index=$((index + 1))
    done
  } | sed 's/$/\r/' >"$base/d/RUN.BAT"
  write_dosbox_conf "$base"
  run_dosbox "$base" $dosbox_seconds || {
    local status=$?
    # The first run that left no errorlevel is the one that did not end.
    for ((index = 0; index < $#; index++)); do
      [ -f "$base/c/R$index/EL.TXT" ] || break
    done
    local runs=("$@")
    echo "FAIL: dosbox ended with $status (124: timed out) in the run" \
         "${runs[$index]:-} (R$index); kept $base" >&2
    exit 1
  }
}

# Fresh copies of the scenario's files in R0 .. R<count-1>.
prepare_runs() {
  rm -rf "$base/c"/*
  local index
  for ((index = 0; index < $1; index++)); do
    mkdir "$base/c/R$index"
    cp -R "$pristine/." "$base/c/R$index/"
  done
}

# The text of file $2 in directory $1, or "(missing)".
text_of() {
  if [ -f "$1/$2" ]; then cat "$1/$2"; echo x; else echo '(missing)'; fi
}

# Names whose second byte of a Shift-JIS character (0x83 0x61 against
# 0x83 0x41) is a letter in two cases. Without a lead-byte table they are
# one name, and the work file would be the header: refused. With the table
# (the filter plays a Japanese DOS) they are two, and the run goes on to
# open the header, which does not exist (DOSBox, a DOS without double-byte
# names, cannot make one): "file not found". A later letter in two cases
# (.TMP, .tmp) still makes one name.
if [ "$mode" = names ]; then
  work=$'\x83a.TMP'
  tails=("@Q0 CMD.TXT $work "$'\x83A.TMP OUT.SCR'
         "@J0 CMD.TXT $work "$'\x83A.TMP OUT.SCR'
         "@J0 CMD.TXT $work "$'\x83a.tmp OUT.SCR')
  wanted=("1:file used twice .. $work" "1:file not found .. "$'\x83A.TMP'
          "1:file used twice .. $work")
  prepare_runs 3
  run_batch "${tails[@]}"
  for index in 0 1 2; do
    result="$(recorded_errorlevel "$base/c/R$index/EL.TXT"):$(cat "$base/c/R$index/OUT.TXT")"
    [ "$result" = "${wanted[$index]}" ] ||
      fail "${tails[$index]}" "gave [$result], not [${wanted[$index]}]"
  done
  echo "$scenario: 3 runs, $failures failures"
  [ $failures -eq 0 ] || { echo "kept $base for a look" >&2; exit 1; }
  remove_runs "$base"
  exit 0
fi

# record_fails DIR ORDER: fails the run in DIR when its record is missing,
# tells of an Abort or counts a handle left open. Sets `record`.
record_fails() {
  record=''
  if [ ! -f "$1/FAULT.TXT" ]; then
    fail "$2" "the run left no record"
    return 0
  fi
  record=$(tr -d '\r' <"$1/FAULT.TXT")
  if grep -q '^abort' <<<"$record"; then
    fail "$2" "the critical-error handler's answer made DOS abort"
    return 0
  fi
  local unclosed
  unclosed=$(sed -n 's/^unclosed //p' <<<"$record")
  if [ "$unclosed" != 0 ]; then
    fail "$2" "${unclosed:-no count of} handles left open"
    return 0
  fi
  return 1
}

# The findings for the file $2 in the console of directory $1.
findings_of() {
  tr -d '\r' <"$1/OUT.TXT" | grep "^$2:"
}

# The checker: a critical error at each file call, answered Fail (E) or,
# where the handler may only retry or ignore, Ignore (I). A file call that
# failed, or that DOS reports as done after an Ignore, concerns its own
# file only: the other file is checked as in the clean run. An Ignore in
# the close of the first file must not void the open of the second.
if [ "$mode" = check ]; then
  prepare_runs 1
  run_batch "@Q0 $arguments"
  clean=$base/clean
  mv "$base/c/R0" "$clean"
  record_fails "$clean" clean && { echo "kept $base for a look" >&2; exit 1; }
  all_calls=$(sed -n 's/^count \([0-9]*\).*/\1/p' <<<"$record")
  [ "$(recorded_errorlevel "$clean/EL.TXT")" = 1 ] ||
    fail clean "errorlevel $(cat "$clean/EL.TXT"), expected 1 (findings)"
  echo "$scenario: $all_calls file calls"
  orders=()
  for ((n = 1; n <= all_calls; n++)); do
    orders+=("@E$n $arguments" "@I$n $arguments")
  done
  prepare_runs ${#orders[@]}
  run_batch "${orders[@]}"
  for index in "${!orders[@]}"; do
    order=${orders[$index]%% *}
    dir=$base/c/R$index
    record_fails "$dir" "$order" && continue
    read -r _ kind _ name < <(grep '^hit ' <<<"$record")
    [ -n "${kind:-}" ] || { fail "$order" "nothing was hit"; continue; }
    # A hit on the console loses findings; the files are not in question.
    [ -n "${name:-}" ] || continue
    other=A.TXT
    [ "$name" != A.TXT ] || other=B.TXT
    status=$(recorded_errorlevel "$dir/EL.TXT")
    [ "$status" = 1 ] || [ "$status" = 2 ] ||
      fail "$order" "errorlevel $status, expected 1 (findings) or 2"
    [ "$(findings_of "$dir" "$other")" = "$(findings_of "$clean" "$other")" ] ||
      fail "$order" "a failed call on $name changed the findings for $other:" \
           "$(tr -d '\r' <"$dir/OUT.TXT" | grep "^$other:" | head -1)"
  done
  echo "$scenario: ${#orders[@]} runs, $failures failures"
  [ $failures -eq 0 ] || { echo "kept $base for a look" >&2; exit 1; }
  remove_runs "$base"
  exit 0
fi

# The clean run: its calls counted, its files the reference.
prepare_runs 1
run_batch "@Q0 $arguments"
clean=$base/clean
mv "$base/c/R0" "$clean"
clean_status=$(recorded_errorlevel "$clean/EL.TXT")
read -r _ all_calls opens reads writes closes deletes seeks \
  < <(grep '^count' "$clean/FAULT.TXT" | tr -d '\r')
if [ -z "${all_calls:-}" ]; then
  echo "FAIL ($scenario): the clean run left no count; kept $base" >&2
  exit 1
fi
case $scenario in
  *-no-*) expected_clean=1 ;;
  *) expected_clean=0 ;;
esac
[ "$clean_status" = "$expected_clean" ] ||
  fail clean "errorlevel $clean_status, expected $expected_clean"
record_fails "$clean" clean
echo "$scenario: $all_calls file calls (open $opens, read $reads," \
     "write $writes, close $closes, delete $deletes, seek $seeks)"

# Every order, each N up to its count and one past it.
orders=()
add_orders() {  # add_orders LETTER COUNT
  local n
  for ((n = 1; n <= $2 + 1; n++)); do orders+=("@$1$n $arguments"); done
}
add_orders O "$opens"
add_orders R "$reads"
add_orders W "$writes"
add_orders C "$closes"
add_orders D "$deletes"
add_orders S "$seeks"
add_orders L "$writes"
add_orders F "$writes"
add_orders E "$all_calls"
add_orders I "$all_calls"
add_orders B "$all_calls"
prepare_runs ${#orders[@]}
run_batch "${orders[@]}"

# rewrite_began KIND MODE NAME: true when the call of KIND on NAME, opened
# as MODE, comes after "-ATO" opened the command file for writing: every
# call on the command file opened with write access (the create, the
# measure after the close), and the reads and the close of the work file
# opened again for reading (just before the command file).
rewrite_began() {
  [ $mode = strip ] || return 1
  [ "$3" = CMD.TXT ] && [ "$2" = w ] && return 0
  [ "$3" = WORK.TMP ] && [ "$2" = r ] && [ "$1" != O ] && return 0
  return 1
}

# expect_report KIND MODE NAME ORDER: sets `want_status` and
# `want_console` for a run whose call of KIND (O R W C D S) on NAME, opened
# as MODE, failed (a lost write counts as a failed one).
expect_report() {
  want_status=1 want_console=''
  case $1 in
    D) want_status=255 ;;
    R) want_console="file read error .. $3" ;;
    W|S) want_console="file write error .. $3" ;;
    C) if [ "$2" = w ]; then want_console="file write error .. $3"
       else want_console="file read error .. $3"; fi ;;
    O) if [ "$2" = w ]; then want_console="file write error .. $3"
       else want_console="file not found .. $3"; fi ;;
  esac
  # Once the rewrite of "-ATO" has begun, the command file is named.
  if [ "$1" != D ] && rewrite_began "$1" "$2" "$3"; then
    want_console="file write error .. CMD.TXT"
  fi
  # A break: "-ATO" holds it and says so at the end; the conversion stops
  # at the call that it failed, the delete too.
  if [ "${4:1:1}" = B ]; then
    if [ $mode = strip ] && [ "$clean_status" != 0 ]; then
      want_console=$(cat "$clean/OUT.TXT")  # no work, so a failure's own
    elif [ $mode = strip ]; then
      want_console="interrupted .. CMD.TXT"
    else
      want_console="interrupted .. $3"
    fi
  fi
  # A close made while cleaning up after the run's own failure (a missing
  # file) leaves that first message standing.
  if [ "$1" = C ] && [ "$clean_status" != 0 ]; then
    want_console=$(cat "$clean/OUT.TXT")
  fi
  # The message itself was hit: it is lost, but a break lets DOS write it,
  # and the full disk is not the console's, which takes the rest.
  if [ "$2" = c ]; then
    want_console=''
    case ${4:1:1} in
      B|F) want_console=$(cat "$clean/OUT.TXT") ;;
    esac
  fi
  # A break ends the run with 1, even one that came at the delete.
  [ "${4:1:1}" != B ] || want_status=1
}

# check_files DIR STATUS WHERE: the files the run left.
check_files() {
  local dir=$1 status=$2 where=$3
  local done=0
  [ "$status" = 0 ] || [ "$status" = 255 ] && done=1
  if [ $mode = convert ]; then
    [ "$(text_of "$dir" CMD.TXT)" = "$(text_of "$pristine" CMD.TXT)" ] ||
      fail "$where" "the command file changed"
    [ "$(text_of "$dir" HDR.TXT)" = "$(text_of "$pristine" HDR.TXT)" ] ||
      fail "$where" "the header file changed"
    if [ $done = 1 ]; then
      [ "$(text_of "$dir" OUT.SCR)" = "$(text_of "$clean" OUT.SCR)" ] ||
        fail "$where" "the script reported as done is not complete"
    fi
  else
    local command filtered work
    command=$(text_of "$dir" CMD.TXT)
    filtered=$(text_of "$clean" CMD.TXT)
    work=$(text_of "$dir" WORK.TMP)
    # A work file left behind holds the whole text (or is the empty one of
    # a create that DOS reported as failed); else the command file does.
    if [ "$work" != '(missing)' ] && [ "$work" != x ]; then
      [ "$work" = "$filtered" ] ||
        fail "$where" "the work file left is not the filtered text"
    else
      [ "$command" = "$(text_of "$pristine" CMD.TXT)" ] ||
        [ "$command" = "$filtered" ] ||
        fail "$where" "the command file's text is lost"
    fi
    # A break never cuts the rewrite: it is held until the end.
    if [ "${where:1:1}" = B ] && [ "$work" != '(missing)' ]; then
      fail "$where" "a break left the work file"
    fi
    if [ $done = 1 ]; then
      [ "$command" = "$filtered" ] ||
        fail "$where" "the command file reported as done is not filtered"
    fi
  fi
  if [ "$status" = 0 ] && [ -e "$dir/WORK.TMP" ]; then
    fail "$where" "the work file was left after errorlevel 0"
  fi
}

for index in "${!orders[@]}"; do
  order=${orders[$index]%% *}
  dir=$base/c/R$index
  n=${order:2}
  letter=${order:1:1}
  case $letter in
    O) points=$opens ;; R) points=$reads ;; W|L|F) points=$writes ;;
    C) points=$closes ;; D) points=$deletes ;; S) points=$seeks ;;
    *) points=$all_calls ;;
  esac
  status=$(recorded_errorlevel "$dir/EL.TXT")
  record_fails "$dir" "$order (errorlevel ${status:-none})" && continue
  hit=$(grep '^hit ' <<<"$record")
  deleted=$(sed -n 's/^deleted //p' <<<"$record")
  if [ "$n" -gt "$points" ]; then
    # One past the count: nothing to hit, the clean run again.
    [ -z "$hit" ] || fail "$order" "hit a call: $hit"
    [ "$status" = "$clean_status" ] ||
      fail "$order" "errorlevel $status, the clean run's is $clean_status"
    check_files "$dir" "$status" "$order"
    continue
  fi
  if [ -z "$hit" ]; then
    fail "$order" "nothing was hit"
    continue
  fi
  read -r _ kind open_mode name <<<"$hit"
  expect_report "$kind" "$open_mode" "${name:-}" "$order"
  # -ATO measures the work name before it makes the work file (a file
  # with text is kept): a name whose measurement fails is taken for one
  # without text, as a missing one is, so the run goes on and must end
  # as the clean run did. Its first open for writing of the work file
  # that the run reports is the create that follows.
  if [ $mode = strip ] && [ "$kind" = O ] && [ "$open_mode" = w ] &&
     [ "${name:-}" = WORK.TMP ] && [ "$status" = "$clean_status" ] &&
     [ "$letter" != B ]; then
    want_status=$clean_status
    want_console=$(cat "$clean/OUT.TXT")
  fi
  console=$(cat "$dir/OUT.TXT"; echo x)
  [ "$status" = "$want_status" ] ||
    fail "$order" "errorlevel $status, expected $want_status ($hit)"
  [ "$console" = "${want_console}x" ] ||
    fail "$order" "console [${console%x}], expected [$want_console] ($hit)"
  # Nothing is deleted after a failure; a break that came at the delete
  # itself comes after DOS made it, when the run is complete. "-ATO"
  # deletes its work file after a failure in its first pass, and after a
  # break, which it holds until the rewrite is done.
  if [ "$status" = 1 ] && [ "$deleted" != 0 ] &&
     ! { [ "$letter" = B ] && [ "$kind" = D ]; } &&
     ! { [ $mode = strip ] && { [ "$letter" = B ] ||
                                ! rewrite_began "$kind" "$open_mode" "$name"; }; }; then
    fail "$order" "deleted a file after a failure ($hit)"
  fi
  if [ "$letter" = B ] && [ "$kind" = D ]; then
    check_files "$dir" 0 "$order"
  else
    check_files "$dir" "$status" "$order"
  fi
done

echo "$scenario: ${#orders[@]} runs, $failures failures"
if [ $failures -ne 0 ]; then
  echo "kept $base for a look" >&2
  exit 1
fi
remove_runs "$base"
