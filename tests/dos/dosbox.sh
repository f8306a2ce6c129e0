# shellcheck shell=bash
# Shared by the DOS test scripts: one headless DOSBox start.

# require_dosbox PROGRAM...: the start of every DOS test script. Ends the
# script as skipped (77) when DOSBox is not installed, and as failed when
# one of the programs it is to run was not built.
require_dosbox() {
  local program
  command -v dosbox >/dev/null || {
    echo "SKIP: dosbox is not installed (apt-get install dosbox)"
    exit 77
  }
  for program in "$@"; do
    if [ ! -f "$program" ]; then
      echo "FAIL: $program was not built" >&2
      exit 1
    fi
  done
}

# write_dosbox_conf BASE: BASE/dosbox.conf, a configuration that mounts
# BASE/c as C: and BASE/d as D:, runs D:\RUN.BAT on C: and ends DOSBox.
write_dosbox_conf() {
  cat >"$1/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$1/c"
mount d "$1/d"
c:
call d:\\RUN.BAT
exit
CONF
}

# run_dosbox BASE SECONDS [COMMAND...]: DOSBox with BASE/dosbox.conf, its
# output in BASE/dosbox.log, HOME in BASE/home, no display or sound, run
# through COMMAND (setpriv, say) when one is given. GNU timeout runs it in
# a process group of its own and kills the whole group when SECONDS are
# up, so a hung program cannot hang the test. Gives DOSBox's exit status
# (124 when timed out).
run_dosbox() {
  local base=$1 seconds=$2
  shift 2
  (
    cd "$base" || exit 1
    env -u DISPLAY HOME="$base/home" SDL_VIDEODRIVER=dummy \
      SDL_AUDIODRIVER=dummy timeout --kill-after=5 "$seconds" \
      "$@" "$(command -v dosbox)" -conf "$base/dosbox.conf" \
      </dev/null >"$base/dosbox.log" 2>&1
  )
}

# remove_runs BASE: after a pass, removes BASE, unless CMD2SCR_KEEP_RUNS is
# set, which keeps the runs of a pass too for a look.
remove_runs() {
  if [ -n "${CMD2SCR_KEEP_RUNS:-}" ]; then
    echo "kept $1"
  else
    rm -rf "$1"
  fi
}

# errorlevel_lines TARGET [HIGHEST]: the batch lines that write the last
# errorlevel, 0 to HIGHEST (default 3), into the DOS file TARGET. DOSBox has
# no %ERRORLEVEL%, so they climb the "if errorlevel N" ladder, which holds
# for every N up to the status.
errorlevel_lines() {
  local target=$1 highest=${2:-3} n
  echo 'set EL=0'
  for n in $(seq 1 "$highest"); do echo "if errorlevel $n set EL=$n"; done
  echo "echo %EL%>$target"
}

# recorded_errorlevel FILE: the errorlevel that a batch file's ladder (such
# as errorlevel_lines') wrote into FILE (the host's path of it), or nothing
# when the batch file never got there.
recorded_errorlevel() {
  tr -d '\r\n' <"$1" 2>/dev/null
}
