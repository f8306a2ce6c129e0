#!/usr/bin/env bash
# Faults that Wine makes for real, each against the Windows build: a file
# held open by another program, a read-only file, a write-protected disk,
# a full disk, a Ctrl-C while the tool waits for its command file, and a
# directory where a file should be. Every case must end with status 1 and
# the message naming the file, and must keep the files safe: the command
# and header files unchanged, an old script kept, and in "-ATO" mode the
# filtered text in the work file whenever the command file could not be
# rewritten. (NUL as the work file is a case of compare_with_native.sh.)
# Where the finished work file cannot take the script's place by a rename
# (the script held open by a program that lets it be written but not
# deleted, a script on another disk), the run copies it without a word.
#
# The read-only file needs chattr +i when run as root (root writes any
# file whose mode forbids it, and so does Wine for root); the disks are
# small tmpfs mounts, which need the right to mount. Cases that cannot be
# made here are skipped with a message.
# Usage: fault_cases.sh WINDOWS_EXE HOLD_OPEN_EXE WORK_DIR
# The Wine session (WINEPREFIX and its server) is set up by the caller.
set -uo pipefail

if [ "$#" -ne 3 ]; then
  echo "usage: $0 WINDOWS_EXE HOLD_OPEN_EXE WORK_DIR" >&2
  exit 2
fi
# Absolute names: each run starts in a directory of its own.
windows_exe=$(realpath "$1")
hold_open_exe=$(realpath "$2")
work=$(realpath -m "$3")
# Wine's own refused starts are made again (see wine_start.sh).
wine_start=$(realpath "$(dirname "$0")/wine_start.sh")
unset DISPLAY WAYLAND_DISPLAY

if ! command -v wine >/dev/null; then
  echo "SKIPPED: wine is missing (Debian: apt-get install wine wine64)"
  exit 77
fi

cases=0
failures=0
mounts=()
immutable=()

# Undoes what would keep the work directory from being removed.
clean_up() {
  local path
  for path in "${immutable[@]}"; do chattr -i "$path" 2>/dev/null; done
  for path in "${mounts[@]}"; do umount "$path" 2>/dev/null; done
}
trap clean_up EXIT

clean_up_old_runs() {
  local path
  [ -d "$work" ] || return 0
  while read -r path; do chattr -i "$path" 2>/dev/null; done \
    < <(find "$work" -type f 2>/dev/null)
  while read -r path; do umount "$path" 2>/dev/null; done \
    < <(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts)
  rm -rf "$work"
}
clean_up_old_runs
mkdir -p "$work"

fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

put() {
  printf '%b' "$2" >"$1"
}

readonly header_text='head\r\n'
readonly command_text='FORUM A\r\n# note\r\nMAIL B\r\n'
readonly filtered_text='FORUM A\r\nMAIL B\r\n'
readonly old_script='old script'
readonly script_text='head\r\nA[1] = "A"\r\ngosub FORUM\r\n\r\ngosub note\r\n\r\nA[1] = "B"\r\ngosub MAIL\r\n\r\nreturn\r\n'

# new_case NAME: counts the case and gives it the empty directory `dir`.
new_case() {
  cases=$((cases + 1))
  name=$1
  dir=$work/$1
  mkdir -p "$dir"
}

# The usual files: a command file with one marked line, a header and an
# old script.
usual_files() {
  put "$1/CMD.TXT" "$command_text"
  put "$1/HDR.TXT" "$header_text"
  put "$1/OUT.SCR" "$old_script"
}

# run ARGS...: the Windows build in `dir`; `status` and `console` receive
# its exit status and its console bytes. With `holder` set (none or read),
# another program holds `held` open while it runs.
run() {
  if [ -n "${holder:-}" ]; then
    cp "$windows_exe" "$dir/CMD2SCR.EXE"
    cp "$hold_open_exe" "$dir/HOLD.EXE"
    (cd "$dir" && bash "$wine_start" HOLD.EXE "$holder" "$held" CMD2SCR.EXE \
       "$@" >"$dir.console" </dev/null)
  else
    (cd "$dir" && bash "$wine_start" "$windows_exe" "$@" >"$dir.console" \
       </dev/null)
  fi
  status=$?
  holder='' held=''
}

# expect STATUS CONSOLE: the run's result.
expect() {
  local wanted
  wanted=$(printf '%b' "$2")
  if [ "$status" != "$1" ]; then
    fail "$name" "exit status $status, not $1"
  elif [ "$(cat "$dir.console")" != "$wanted" ]; then
    fail "$name" "console [$(cat "$dir.console")], not [$wanted]"
  else
    echo "ok   $name (exit status $status)"
  fi
}

# holds PATH BYTES: PATH holds BYTES (a printf %b text), or is missing
# when BYTES is "-".
holds() {
  if [ "$2" = - ]; then
    [ ! -e "$1" ] || fail "$name" "${1#"$work"/} should not exist"
    return
  fi
  [ "$(cat "$1" 2>/dev/null; echo x)" = "$(printf '%b' "$2"; echo x)" ] ||
    fail "$name" "${1#"$work"/} holds other bytes"
}

# small_disk PATH SIZE: mounts a tmpfs of SIZE on PATH; gives 1 (and says
# why) when this machine does not allow it.
small_disk() {
  mkdir -p "$1"
  if ! mount -t tmpfs -o "size=$2" tmpfs "$1" 2>/dev/null; then
    echo "SKIPPED $name: no right to mount a small disk here"
    return 1
  fi
  mounts+=("$1")
}

# write_protect PATH: makes the disk mounted on PATH read-only.
write_protect() {
  mount -o remount,ro "$1"
}

# read_only PATH: a file that cannot be written, not even by root. Gives 1
# (and says why) when that cannot be had.
read_only() {
  if [ "$(id -u)" != 0 ]; then
    chmod a-w "$1"
    return 0
  fi
  if ! chattr +i "$1" 2>/dev/null; then
    echo "SKIPPED $name: chattr +i is not allowed here"
    return 1
  fi
  immutable+=("$1")
}

# A command file long enough that its body does not fit on a disk of a
# few KiB: 400 lines, about 6 KiB, and a body of some 16 KiB.
long_command_file() {
  local i
  for ((i = 0; i < 400; i++)); do printf 'FORUM READ %d\r\n' "$i"; done >"$1"
}

# ------------------------------------------- a file held by another program

new_case held-command
usual_files "$dir"
holder=none held=CMD.TXT run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
expect 1 'file not found .. CMD.TXT'
holds "$dir/TMP.TXT" -
holds "$dir/OUT.SCR" "$old_script"

new_case held-header
usual_files "$dir"
holder=none held=HDR.TXT run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
expect 1 'file not found .. HDR.TXT'
holds "$dir/OUT.SCR" "$old_script"
# The header is opened before the work file is made: nothing is written.
holds "$dir/TMP.TXT" -

# Another program reads the old script: it cannot be replaced, which shows
# before the work file is made.
new_case held-script
usual_files "$dir"
holder=read held=OUT.SCR run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
expect 1 'file write error .. OUT.SCR'
holds "$dir/OUT.SCR" "$old_script"
holds "$dir/CMD.TXT" "$command_text"
holds "$dir/TMP.TXT" -

# Another program reads the old script and lets others write it, but not
# delete it: the rename is not made, and the copy writes the script.
new_case held-script-sharing-writes
usual_files "$dir"
holder=write held=OUT.SCR run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
expect 0 ''
holds "$dir/OUT.SCR" "$script_text"
holds "$dir/TMP.TXT" -

new_case held-work
usual_files "$dir"
put "$dir/TMP.TXT" 'old work'
holder=read held=TMP.TXT run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
expect 1 'file write error .. TMP.TXT'
holds "$dir/TMP.TXT" 'old work'
holds "$dir/OUT.SCR" "$old_script"

# The command file can be read but not rewritten: found by the probe
# before the work file is made.
new_case ato-held-command
usual_files "$dir"
holder=read held=CMD.TXT run CMD.TXT TMP.TXT -ATO
expect 1 'file write error .. CMD.TXT'
holds "$dir/CMD.TXT" "$command_text"
holds "$dir/TMP.TXT" -

new_case ato-held-command-no-sharing
usual_files "$dir"
holder=none held=CMD.TXT run CMD.TXT TMP.TXT -ATO
expect 1 'file not found .. CMD.TXT'
holds "$dir/CMD.TXT" "$command_text"
holds "$dir/TMP.TXT" -

# ----------------------------------------------------------- a read-only file

new_case ato-read-only-command
usual_files "$dir"
if read_only "$dir/CMD.TXT"; then
  run CMD.TXT TMP.TXT -ATO
  expect 1 'file write error .. CMD.TXT'
  holds "$dir/CMD.TXT" "$command_text"
  holds "$dir/TMP.TXT" -
fi

new_case read-only-script
usual_files "$dir"
if read_only "$dir/OUT.SCR"; then
  run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
  expect 1 'file write error .. OUT.SCR'
  holds "$dir/OUT.SCR" "$old_script"
  holds "$dir/TMP.TXT" -
fi

# ----------------------------------------------------- a write-protected disk

# The command file on a write-protected disk, the work file elsewhere.
new_case ato-write-protected-disk
if small_disk "$dir/disk" 64k; then
  usual_files "$dir/disk"
  write_protect "$dir/disk"
  run 'disk\CMD.TXT' TMP.TXT -ATO
  expect 1 'file write error .. disk\\CMD.TXT'
  holds "$dir/disk/CMD.TXT" "$command_text"
  holds "$dir/TMP.TXT" -
fi

new_case write-protected-disk
if small_disk "$dir/disk" 64k; then
  usual_files "$dir/disk"
  write_protect "$dir/disk"
  # The script name is tried first: the old script cannot be rewritten.
  run 'disk\CMD.TXT' 'disk\TMP.TXT' 'disk\HDR.TXT' 'disk\OUT.SCR'
  expect 1 'file write error .. disk\\OUT.SCR'
  holds "$dir/disk/CMD.TXT" "$command_text"
  holds "$dir/disk/OUT.SCR" "$old_script"
  # With the script elsewhere, the work file is the one refused.
  run 'disk\CMD.TXT' 'disk\TMP.TXT' 'disk\HDR.TXT' OUT.SCR
  expect 1 'file write error .. disk\\TMP.TXT'
  holds "$dir/OUT.SCR" -
fi

# ------------------------------------------------------------- a full disk

# The body does not fit beside the command and header files.
new_case full-disk-work
if small_disk "$dir/disk" 12k; then
  long_command_file "$dir/disk/CMD.TXT"
  cp "$dir/disk/CMD.TXT" "$dir/CMD.BAK"
  put "$dir/disk/HDR.TXT" "$header_text"
  run 'disk\CMD.TXT' 'disk\TMP.TXT' 'disk\HDR.TXT' 'disk\OUT.SCR'
  expect 1 'file write error .. disk\\TMP.TXT'
  cmp -s "$dir/CMD.BAK" "$dir/disk/CMD.TXT" ||
    fail "$name" "the command file changed"
  holds "$dir/disk/HDR.TXT" "$header_text"
  holds "$dir/disk/OUT.SCR" -
fi

# The work file is elsewhere; the script does not fit on the disk, and the
# work file with the body stays.
new_case full-disk-script
if small_disk "$dir/disk" 8k; then
  long_command_file "$dir/CMD.TXT"
  put "$dir/HDR.TXT" "$header_text"
  run CMD.TXT TMP.TXT HDR.TXT 'disk\OUT.SCR'
  expect 1 'file write error .. disk\\OUT.SCR'
  [ -s "$dir/TMP.TXT" ] || fail "$name" "the work file with the body is gone"
fi

# An old script on another disk: the work file cannot be renamed there,
# and is copied.
new_case other-disk-script
if small_disk "$dir/disk" 64k; then
  usual_files "$dir"
  put "$dir/disk/OUT.SCR" "$old_script"
  run CMD.TXT TMP.TXT HDR.TXT 'disk\OUT.SCR'
  expect 0 ''
  holds "$dir/disk/OUT.SCR" "$script_text"
  holds "$dir/TMP.TXT" -
fi

# -ATO: the filtered copy does not fit beside the command file, which
# must stay as it was.
new_case ato-full-disk
if small_disk "$dir/disk" 12k; then
  long_command_file "$dir/disk/CMD.TXT"
  cp "$dir/disk/CMD.TXT" "$dir/CMD.BAK"
  run 'disk\CMD.TXT' 'disk\TMP.TXT' -ATO
  expect 1 'file write error .. disk\\TMP.TXT'
  cmp -s "$dir/CMD.BAK" "$dir/disk/CMD.TXT" ||
    fail "$name" "the command file changed"
fi

# ------------------------------------------------------------------ a Ctrl-C

# run_with_break FIFO ARGS...: the Windows build in `dir`, reading the
# command file FIFO, which gets one line; once the tool waits in ReadFile
# for more, the tool gets a Ctrl-C (Wine makes one of a SIGINT), and only
# then the rest of the lines and the end of the text. Sets `status` and
# `console` as run does. The tool runs in a process group of its own, which
# gets the signal; it is killed should it not end in time.
run_with_break() {
  local fifo=$dir/$1 tool waited=0
  shift
  (cd "$dir" && exec setsid wine "$windows_exe" "$@" >"$dir.console" \
     </dev/null) &
  tool=$!
  ( sleep 60; kill -KILL -- -"$tool" 2>/dev/null ) &
  local watchdog=$!
  exec 3>"$fifo"
  printf 'FORUM A\r\n' >&3
  # The work file is made just before the lines are read.
  while [ ! -e "$dir/TMP.TXT" ] && [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 0.5
  kill -INT -- -"$tool" 2>/dev/null
  sleep 0.5
  # The tool may have ended at the Ctrl-C and closed the FIFO: the write
  # then gets SIGPIPE, which must end the subshell, not this script.
  (printf 'FORUM B\r\nMAIL C\r\n' >&3) 2>/dev/null || true
  exec 3>&-
  wait "$tool"
  status=$?
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
}

# The read that a Ctrl-C came in fails, whatever it got: the run stops with
# the message, which reaches the console after the break, and keeps the
# work file and the old script.
new_case break-during-read
put "$dir/HDR.TXT" "$header_text"
put "$dir/OUT.SCR" "$old_script"
mkfifo "$dir/CMD.FIFO"
run_with_break CMD.FIFO CMD.FIFO TMP.TXT HDR.TXT OUT.SCR
expect 1 'interrupted .. CMD.FIFO'
holds "$dir/HDR.TXT" "$header_text"
holds "$dir/OUT.SCR" "$old_script"
[ -e "$dir/TMP.TXT" ] || fail "$name" "the work file was deleted"

# Ctrl-C at random moments of "-ATO" on a large command file: the command
# file holds exactly its old or its filtered text, no work file is left,
# and a run that the break reached ends with status 1 and "interrupted ..
# CMD.TXT". A break that comes while Wine still starts the process is
# Wine's to end it with (with status 0, even): the tool has not run, and
# the command file is untouched. A few runs here; CMD2SCR_BREAK_RUNS asks
# for more.
new_case ato-break-at-random
for ((i = 0; i < 2000; i++)); do
  printf 'FORUM AREA%d (A B C)\r\n# a note %d\r\nMAIL SEND - text\r\n' "$i" "$i"
done >"$dir/BLOCK.TXT"
for ((i = 0; i < 300; i++)); do cat "$dir/BLOCK.TXT"; done >"$dir/ORIGINAL.TXT"
cp "$dir/ORIGINAL.TXT" "$dir/CMD.TXT"
begun=$(date +%s%N)
run CMD.TXT TMP.TXT -ATO
clean_ms=$((($(date +%s%N) - begun) / 1000000 + 1))
expect 0 ''
mv "$dir/CMD.TXT" "$dir/FILTERED.TXT"
echo "     clean run ${clean_ms} ms on $(stat -c %s "$dir/ORIGINAL.TXT") bytes"
for ((run_number = 1; run_number <= ${CMD2SCR_BREAK_RUNS:-4}; run_number++)); do
  cp "$dir/ORIGINAL.TXT" "$dir/CMD.TXT"
  delay=$((RANDOM % clean_ms))
  (cd "$dir" && exec setsid wine "$windows_exe" CMD.TXT TMP.TXT -ATO \
     >"$dir.console" 2>"$dir.errors" </dev/null) &
  tool=$!
  ( sleep 60; kill -KILL -- -"$tool" 2>/dev/null ) &
  watchdog=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -INT -- -"$tool" 2>/dev/null
  wait "$tool"
  status=$?
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  # A break while Wine starts the process may leave a part of it behind,
  # which would hold the test's output open.
  kill -KILL -- -"$tool" 2>/dev/null
  console=$(cat "$dir.console")
  # A start that Wine itself refused ran no tool: the run is made again
  # (at most twice in all, as tests/windows/wine_start.sh does), once the
  # command file is seen untouched.
  if grep -qs 'ShellExecuteEx failed' "$dir.console" "$dir.errors" &&
     [ "${refused_starts:-0}" -lt 2 ]; then
    cmp -s "$dir/CMD.TXT" "$dir/ORIGINAL.TXT" ||
      fail "$name" "a start that Wine refused changed the command file"
    refused_starts=$((${refused_starts:-0} + 1))
    echo "     Wine refused the start at $delay ms; starting it again"
    rm -f "$dir/TMP.TXT"
    run_number=$((run_number - 1))
    continue
  fi
  if cmp -s "$dir/CMD.TXT" "$dir/ORIGINAL.TXT"; then holds_text=old
  elif cmp -s "$dir/CMD.TXT" "$dir/FILTERED.TXT"; then holds_text=filtered
  else holds_text=other; fi
  echo "     Ctrl-C at $delay ms: status $status, [$console], command file $holds_text"
  [ "$holds_text" != other ] ||
    fail "$name" "Ctrl-C at $delay ms cut the command file"
  [ ! -e "$dir/TMP.TXT" ] || fail "$name" "Ctrl-C at $delay ms left the work file"
  case $status in
    1) [ "$console" = 'interrupted .. CMD.TXT' ] ||
         fail "$name" "status 1 with [$console]" ;;
    0) [ -z "$console" ] ||
         fail "$name" "status 0 with [$console], command file $holds_text" ;;
    *) [ -z "$console" ] && [ "$holds_text" = old ] ||
         fail "$name" "status $status with [$console], command file $holds_text" ;;
  esac
  rm -f "$dir/TMP.TXT"
done

# ------------------------------------------ a directory where a file should be

new_case script-is-directory
usual_files "$dir"
rm "$dir/OUT.SCR"
mkdir "$dir/OUT.SCR"
run CMD.TXT TMP.TXT HDR.TXT OUT.SCR
expect 1 'file write error .. OUT.SCR'
holds "$dir/TMP.TXT" -

new_case ato-work-is-directory
usual_files "$dir"
mkdir "$dir/SUB"
run CMD.TXT SUB -ATO
expect 1 'file write error .. SUB'
holds "$dir/CMD.TXT" "$command_text"

clean_up
echo "$cases cases, $failures failures"
[ "$failures" = 0 ]
