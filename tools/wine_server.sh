#!/usr/bin/env bash
# Keeps one Wine server, with Wine's services, running for the prefix PREFIX while the Windows build's
# tests run, so that each test's program does not start its own, and ends it by its process id after
# the last (the services end with it).
# Usage: tools/wine_server.sh start|stop PREFIX
set -euo pipefail
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
pid_file=$WINEPREFIX.server-pid
case "$action" in
  start)
    # Made before any test, by the listing of the test program; a server left from that goes first.
    [ -f "$WINEPREFIX/system.reg" ] || { echo "no Wine prefix at $WINEPREFIX" >&2; exit 1; }
    wineserver -w
    setsid wineserver -f -p > /dev/null 2>&1 < /dev/null &
    echo $! > "$pid_file"
    # Wine's own services (services.exe and what it starts) live as long as the server. Started here,
    # away from any test's output, so that no test's output stays open after the test.
    WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot > /dev/null 2>&1 < /dev/null
    ;;
  stop)
    [ -f "$pid_file" ] || exit 0
    pid=$(cat "$pid_file")
    rm -f "$pid_file"
    # The server ends the prefix's programs and services, then itself; by its id if it does not.
    wineserver -k 2> /dev/null || true
    for _ in $(seq 100); do
      kill -0 "$pid" 2> /dev/null || exit 0
      sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    ;;
esac
