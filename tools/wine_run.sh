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
# Wine's preloader takes the addresses every Windows program needs (the page it shares with the
# system at 0x7ffe0000 among them) before anything else is mapped. Without it, a start whose heap the
# kernel happened to place over that page ends at once with status 1 and, quiet, says nothing: about
# one start in six thousand on a kernel that spreads the heap over a gigabyte.
preloader=/usr/lib/wine/wine64-preloader
if [ ! -x "$preloader" ]; then
  echo "wine_run.sh: $preloader is missing (tools/install_deps.sh installs wine64-preloader);" \
    "without it Wine now and then ends a program before it starts" >&2
  exit 1
fi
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
