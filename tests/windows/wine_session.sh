#!/usr/bin/env bash
# Starts or stops the Wine session that the Windows tests share: one prefix
# and one persistent wineserver for the whole test run. Programs started
# without a persistent server now and then fail before they run, and making
# a prefix takes seconds, so both are made once.
# Usage: wine_session.sh start|stop PREFIX
# The environment (WINEDEBUG, WINEDLLOVERRIDES ...) comes from CTest.
set -euo pipefail

if [ "$#" -ne 2 ] || { [ "$1" != start ] && [ "$1" != stop ]; }; then
  echo "usage: $0 start|stop PREFIX" >&2
  exit 2
fi
if [ -z "$2" ]; then
  echo "$0: no prefix given" >&2
  exit 2
fi
export WINEPREFIX="$2"
unset DISPLAY WAYLAND_DISPLAY

# Stops the server of this prefix only, and waits until it has gone.
stop_server() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

case "$1" in
  start)
    # A prefix left by an interrupted run may still have its server.
    if [ -e "$WINEPREFIX" ]; then
      stop_server
      rm -rf "$WINEPREFIX"
    fi
    mkdir -p "$WINEPREFIX"
    # Persistent, but gone after ten idle minutes should "stop" never run.
    # Its output stays off CTest's pipe, which it would otherwise hold open.
    wineserver -p600 </dev/null >/dev/null 2>&1
    if ! wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1; then
      cat "$WINEPREFIX.log" >&2
      echo "wineboot could not make the prefix $WINEPREFIX" >&2
      stop_server
      exit 1
    fi
    echo "Wine prefix ready: $WINEPREFIX"
    ;;
  stop)
    stop_server
    rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
    echo "Wine session stopped"
    ;;
esac
