#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix PREFIX (made here the first time, by one caller at
# once), quiet, with the program's own exit status. The emulator of the Windows build's tests.
# Usage: tools/wine_run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# Never offer to download Mono or Gecko; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i > /dev/null 2>&1 < /dev/null
      wineserver -w
    fi
  ) 9> "$WINEPREFIX.lock"
fi
exec wine "$@"
