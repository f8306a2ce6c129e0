#!/usr/bin/env bash
# Random scenarios through the native build and through the DOS build in
# DOSBox or a Windows build under Wine, compared: the exit status, the
# console bytes and every file left in the scenario's folders. A fixed
# list of cases shows what its author thought of; this one also tries the
# names nobody wrote down: "/" and "\" mixed, "." and "..", missing
# folders, files used as folders, directories, existing, empty and missing
# files in every slot, the same file under two spellings, and random
# command files, in both modes.
#
# Usage: random_scenarios.sh dos|windows TOOL NATIVE_TOOL WORK_DIR
#   dos: TOOL is CMD2SCR.COM, run in one DOSBox start for all scenarios.
#   windows: TOOL is cmd2scr.exe, run under Wine (the session, WINEPREFIX
#   and its server, is set up by the caller).
# CMD2SCR_RANDOM_COUNT scenarios (300) from CMD2SCR_RANDOM_SEED (1): set
# them for thousands more, or another seed. A failing scenario is kept in
# WORK_DIR with its arguments; the log names the seed that makes it again.
# Exits 0 when every scenario agrees, 1 when one does not, 77 (skipped)
# when DOSBox, Wine or the native build is missing.
#
# What the hosts do differently by their nature is left out, and counted
# in the log by its reason:
# - "." or ".." behind a folder that does not exist or is a file: Linux
#   looks each part up and refuses, DOS and Windows take ".." away by the
#   text of the name;
# - names the hosts spell differently by rule are never made: lower case
#   (DOS folds it), names beyond 8.3 (DOS cuts them), device names, a
#   separator at the end of a name or two in a row, drive letters and
#   names from the root, an argument that asks for the usage;
# - a command tail too long for DOS (126 characters).
set -uo pipefail

if [ "$#" -ne 4 ] || { [ "$1" != dos ] && [ "$1" != windows ]; }; then
  echo "usage: $0 dos|windows TOOL NATIVE_TOOL WORK_DIR" >&2
  exit 2
fi
host=$1
tool=$2
native_tool=$3
work=$4
count=${CMD2SCR_RANDOM_COUNT:-300}
seed=${CMD2SCR_RANDOM_SEED:-1}
here=$(cd "$(dirname "$0")" && pwd)
readonly skip_status=77

if [ "$host" = dos ] && ! command -v dosbox >/dev/null; then
  echo "SKIPPED: dosbox is not installed (apt-get install dosbox)"
  exit $skip_status
fi
if [ "$host" = windows ] && ! command -v wine >/dev/null; then
  echo "SKIPPED: wine is missing (Debian: apt-get install wine wine64)"
  exit $skip_status
fi
if [ ! -x "$native_tool" ]; then
  echo "SKIPPED: no native build at $native_tool to compare with; build the" \
       "default preset first, or set CMD2SCR_NATIVE_TOOL"
  exit $skip_status
fi
if [ ! -f "$tool" ]; then
  echo "no build at $tool" >&2
  exit 1
fi

tool=$(realpath "$tool")
native_tool=$(realpath "$native_tool")
rm -rf "$work"
mkdir -p "$work/fixtures" "$work/native" "$work/host" || exit 1
RANDOM=$seed

# ------------------------------------------------------------ the texts

# pick WORD...: one of the words, in `picked`.
pick() {
  local words=("$@")
  picked=${words[RANDOM % ${#words[@]}]}
}

# The line ends of a command file: mostly CR LF, now and then a lone LF or
# a lone CR.
line_end() {
  case $((RANDOM % 10)) in
    0) printf '\n' ;;
    1) printf '\r' ;;
    *) printf '\r\n' ;;
  esac
}

# A random command file: commands of every form, comments, marked lines
# for -ATO, blank lines, lines longer than a piece, an end command, a
# Ctrl-Z now and then.
command_text() {
  local lines=$((RANDOM % 8)) i
  for ((i = 0; i < lines; i++)); do
    pick 'FORUM READ' 'MAIL SEND (ALICE BOB)' 'SIG TARO' '# MARKED' 'A#B' \
      'FORUM X # NOTE' 'AB#' '' '   ' '; COMMENT' "' NOTE" 'MAIL (A,B/C)' \
      'TEXT - REST OF IT' 'FORUM UP PROG' 'CLUB TL X Y' 'EXIT' 'QUIT' \
      "FORUM $(printf 'L%.0s' $(seq 1 130))" "#$(printf 'M%.0s' $(seq 1 140))"
    printf '%s' "$picked"
    line_end
  done
  if [ $((RANDOM % 12)) = 0 ]; then
    printf '\x1ASIG AFTER\r\n'
  fi
}

header_text() {
  case $((RANDOM % 4)) in
    0) ;;
    1) printf "' HEADER\r\n" ;;
    2) printf 'H1\r\nH2 NO END' ;;
    *) printf "' HEAD\nINIT\r\n" ;;
  esac
}

# ------------------------------------------------------------ the trees

# A scenario is a folder P (S0001 ...) that holds the working folder W,
# in which the tools run, and U.TXT, reached as "..". W holds files and
# folders by chance: each of the names below exists or not, and a file
# holds a command file, a header, other text or nothing.
readonly file_names=(A.TXT B.TXT C.TXT H.TXT WORK.TMP OUT.SCR)
readonly folder_names=(D E)

# make_tree DIR: the fixture of one scenario in DIR (its folder P).
make_tree() {
  local p=$1 name
  mkdir -p "$p/W"
  [ $((RANDOM % 2)) = 0 ] && command_text >"$p/U.TXT"
  for name in "${file_names[@]}"; do
    case $((RANDOM % 6)) in
      0 | 1) command_text >"$p/W/$name" ;;
      2) header_text >"$p/W/$name" ;;
      3) : >"$p/W/$name" ;;
      *) ;;
    esac
  done
  for name in "${folder_names[@]}"; do
    if [ $((RANDOM % 3)) != 0 ]; then
      mkdir "$p/W/$name"
      [ $((RANDOM % 2)) = 0 ] && command_text >"$p/W/$name/F.TXT"
    fi
  done
}

# ------------------------------------------------------------ the names

# A name is a list of parts, joined by "/" for the native build and by
# "/" or "\" at random for DOS and Windows. make_name DIR ROLE sets
# `parts` (one name's parts) for the tree in DIR/W, and `left_out` when
# the name is one whose outcome differs by host. Half the names are
# plain for their ROLE (read: a file that exists, spelt one way or
# another; write: a name a file can be made under), so that a run gets
# far enough for the slot after them to count; the rest are anything.
make_name() {
  local p=$1 role=$2 base folders=() name
  for name in "${folder_names[@]}"; do
    [ -d "$p/W/$name" ] && folders+=("$name")
  done
  pick "${file_names[@]}" "${folder_names[@]}" N.TXT F.TXT
  base=$picked
  if [ $((RANDOM % 2)) = 0 ]; then
    local files=()
    for name in "${file_names[@]}"; do
      [ -f "$p/W/$name" ] && files+=("$name")
    done
    if [ "$role" = read ] && [ ${#files[@]} -gt 0 ]; then
      pick "${files[@]}"
      base=$picked
    elif [ "$role" = write ]; then
      pick NEW.TXT NEW.SCR
      base=$picked
    fi
    parts=("$base")
    if [ ${#folders[@]} -gt 0 ] && [ $((RANDOM % 3)) = 0 ]; then
      pick "${folders[@]}"
      parts=("$picked" .. "$base")
    elif [ $((RANDOM % 3)) = 0 ]; then
      parts=(. "$base")
    fi
    [ "$role" = write ] && [ ${#folders[@]} -gt 0 ] && [ $((RANDOM % 3)) = 0 ] &&
      parts=("${folders[0]}" "$base")
  else
  case $((RANDOM % 9)) in
    0 | 1 | 2) parts=("$base") ;;
    3) pick D E NODIR A.TXT WORK.TMP; parts=("$picked" "$base") ;;
    4) parts=(. "$base") ;;
    5) pick "${folders[@]}" NODIR A.TXT; parts=("$picked" . "$base") ;;
    6) pick "${folders[@]}" NODIR A.TXT; parts=("$picked" .. "$base") ;;
    7) pick U.TXT W/A.TXT W/D/F.TXT NONE.TXT; parts=(..)
       IFS=/ read -r -a more <<<"$picked"; parts+=("${more[@]}") ;;
    *) pick D E NODIR; parts=("$picked" "$base") ;;
  esac
  fi
  # Where each part leads, from W: "." or ".." behind anything but a
  # folder that exists is left out.
  local at=$p/W i
  left_out=''
  for ((i = 0; i < ${#parts[@]} - 1; i++)); do
    case ${parts[i]} in
      .) ;;
      ..) at=$(dirname "$at") ;;
      *) at=$at/${parts[i]} ;;
    esac
    local next=${parts[i + 1]}
    if { [ "$next" = . ] || [ "$next" = .. ]; } && [ ! -d "$at" ]; then
      left_out='"." or ".." behind a missing folder or a file'
    fi
  done
}

# join SEPARATOR-RULE: the parts joined, "/" for rule native, "/" or "\"
# at random for rule mixed.
join() {
  local text=${parts[0]} i separator
  for ((i = 1; i < ${#parts[@]}; i++)); do
    separator=/
    if [ "$1" = mixed ] && [ $((RANDOM % 2)) = 0 ]; then
      separator='\'
    fi
    text+=$separator${parts[i]}
  done
  joined=$text
}

# ------------------------------------------------------------ generation

declare -A reasons=()
scenarios=()

# make_scenario NAME: the fixture and the two argument lists of one
# scenario, or nothing (and its reason counted) when it is left out.
make_scenario() {
  local name=$1 p=$work/fixtures/$1
  make_tree "$p"
  local names=$((RANDOM % 6)) ato=0 native=() mixed=() i why=''
  [ $((RANDOM % 3)) = 0 ] && ato=1
  [ "$names" -eq 0 ] && names=4
  [ "$names" -eq 5 ] && [ $((RANDOM % 2)) = 0 ] && names=4
  local roles=(read write read write write)
  [ "$ato" = 1 ] && roles=(read write write write write)
  for ((i = 0; i < names; i++)); do
    make_name "$p" "${roles[i]}"
    [ -n "$left_out" ] && why=$left_out
    join native
    native+=("$joined")
    join mixed
    mixed+=("$joined")
  done
  if [ "$ato" = 1 ]; then
    local at=$((RANDOM % (names + 1)))
    pick -ATO -ato -Ato
    native=("${native[@]:0:at}" "$picked" "${native[@]:at}")
    mixed=("${mixed[@]:0:at}" "$picked" "${mixed[@]:at}")
  fi
  local tail="${mixed[*]}"
  [ ${#tail} -gt 100 ] && why='a command tail too long for DOS'
  if [ -n "$why" ]; then
    reasons[$why]=$((${reasons[$why]:-0} + 1))
    rm -rf "$p"
    return
  fi
  printf '%s\n' "${native[@]}" >"$work/fixtures/$name.native"
  printf '%s\n' "${mixed[@]}" >"$work/fixtures/$name.mixed"
  scenarios+=("$name")
}

for ((k = 1; k <= count; k++)); do
  make_scenario "$(printf 'S%04d' "$k")"
done
echo "seed $seed: ${#scenarios[@]} of $count scenarios run on $host and natively"
for why in "${!reasons[@]}"; do
  echo "  left out, ${reasons[$why]}: $why"
done

# ------------------------------------------------------------ the runs

for name in "${scenarios[@]}"; do
  cp -a "$work/fixtures/$name" "$work/native/$name"
  cp -a "$work/fixtures/$name" "$work/host/$name"
done

for name in "${scenarios[@]}"; do
  mapfile -t arguments <"$work/fixtures/$name.native"
  (cd "$work/native/$name/W" &&
     timeout --kill-after=5 20 "$native_tool" "${arguments[@]}" \
       >"$work/native/$name.out" </dev/null)
  echo $? >"$work/native/$name.status"
done

# The DOS build: every scenario in one DOSBox start. C: holds the
# scenarios' folders, D: the program, the batch file and what each run
# leaves: its console bytes and its errorlevel (0, 1 or 255; 2 for any
# other).
run_dos() {
  # shellcheck source=tests/dos/dosbox.sh
  . "$here/../dos/dosbox.sh"
  local base=$work/dosbox
  mkdir -p "$base/d" "$base/home"
  ln -s "$work/host" "$base/c"
  cp "$tool" "$base/d/CMD2SCR.COM"
  local name
  {
    echo '@echo off'
    for name in "${scenarios[@]}"; do
      echo "cd \\$name\\W"
      echo "D:\\CMD2SCR.COM > D:\\$name.OUT $(paste -sd' ' "$work/fixtures/$name.mixed")"
      echo 'set EL=0'
      echo 'if errorlevel 1 set EL=1'
      echo 'if errorlevel 2 set EL=2'
      echo 'if errorlevel 255 set EL=255'
      echo "echo %EL%>D:\\$name.EL"
    done
  } | sed 's/$/\r/' >"$base/d/RUN.BAT"
  write_dosbox_conf "$base"
  local seconds=$((60 + ${#scenarios[@]} / 5))
  if ! run_dosbox "$base" "$seconds"; then
    echo "DOSBox did not end within $seconds s; see $base/dosbox.log" >&2
  fi
  for name in "${scenarios[@]}"; do
    if [ -f "$base/d/$name.EL" ]; then
      cp "$base/d/$name.OUT" "$work/host/$name.out"
      tr -d '\r\n' <"$base/d/$name.EL" >"$work/host/$name.status"
      echo >>"$work/host/$name.status"
    fi
  done
}

# A Windows build: one Wine start per scenario, through wine_start.sh,
# which starts the program again should Wine itself refuse the start.
run_windows() {
  local name
  for name in "${scenarios[@]}"; do
    mapfile -t arguments <"$work/fixtures/$name.mixed"
    (cd "$work/host/$name/W" &&
       timeout --kill-after=5 60 bash "$here/../windows/wine_start.sh" \
         "$tool" "${arguments[@]}" >"$work/host/$name.out" \
         2>"$work/host/$name.err" </dev/null)
    echo $? >"$work/host/$name.status"
  done
}

if [ "$host" = dos ]; then
  run_dos
else
  run_windows
fi

# ------------------------------------------------------------ comparison

# The console bytes the host must give: the native ones, with the name
# at the end of a message spelt as the host's command line spelt it. A
# name given twice in one spelling natively may be two spellings on the
# host: any of them will do.
failures=0
for name in "${scenarios[@]}"; do
  problems=()
  mapfile -t native_arguments <"$work/fixtures/$name.native"
  mapfile -t host_arguments <"$work/fixtures/$name.mixed"
  if [ ! -f "$work/host/$name.status" ]; then
    problems+=("the $host run left no status")
  else
    [ "$(cat "$work/native/$name.status")" = "$(cat "$work/host/$name.status")" ] ||
      problems+=("exit status: native $(cat "$work/native/$name.status"), $host $(cat "$work/host/$name.status")")
    native_console=$(cat "$work/native/$name.out"; echo .)
    host_console=$(cat "$work/host/$name.out"; echo .)
    agreed=0
    [ "$native_console" = "$host_console" ] && agreed=1
    for ((i = 0; i < ${#native_arguments[@]} && agreed == 0; i++)); do
      suffix=" .. ${native_arguments[i]}."
      if [ "${native_console%"$suffix"}" != "$native_console" ] &&
         [ "${native_console%"$suffix"} .. ${host_arguments[i]}." = "$host_console" ]; then
        agreed=1
      fi
    done
    [ "$agreed" = 1 ] ||
      problems+=("console: native [${native_console%.}], $host [${host_console%.}]")
  fi
  if ! files=$(diff -r --no-dereference "$work/native/$name" "$work/host/$name" 2>&1); then
    problems+=("files differ: $files")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    failures=$((failures + 1))
    echo "FAIL $name: native arguments: $(paste -sd' ' "$work/fixtures/$name.native")"
    echo "     $host arguments: $(paste -sd' ' "$work/fixtures/$name.mixed")"
    printf '     %s\n' "${problems[@]}"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures of ${#scenarios[@]} scenarios differ (seed $seed, count $count); kept $work"
  exit 1
fi
echo "all ${#scenarios[@]} scenarios agree (seed $seed)"
if [ -z "${CMD2SCR_KEEP_RUNS:-}" ]; then
  rm -rf "$work"
fi
