#!/usr/bin/env bash
# The real game on a still screen: started under an X server of its own, left on the town menu for
# SECONDS (10 unless given), then the processor time it used in that span as a share of one core.
#   tools/idle_cpu.sh [BUILD_DIR] [SECONDS]
# A game that draws only what changed and waits for the display should stay well under 10 %.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
cd "$(dirname "$0")/.."
seconds=${2:-10}
game="$build_dir/komorebiya"
[ -x "$game" ] || { echo "idle_cpu: no game at $game (build it first)" >&2; exit 1; }

source tests/support/display_session.sh
start_xvfb 1280 1024

# A copy of the game as a build in a scratch tree, with the shipped tables and pictures beside it, so
# that what it writes stays out of the tree.
mkdir -p "$session_work/tree"
cp -r Data "$session_work/tree/Data"
start_game
wait_for_game_window
sleep 1  # past start-up: loading, the first frames

# utime and stime, fields 14 and 15 of /proc/PID/stat, in clock ticks (the name in field 2 has no
# blank in it here).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)
kill -0 "$game_pid" 2>/dev/null || { echo "idle_cpu: the game ended early: $(cat "$game_log")" >&2; exit 1; }

awk -v ticks=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "idle CPU on a still screen: %.1f %% of one core (%.2f s of CPU in %.2f s)\n",
           100 * ticks / hz / (ns / 1e9), ticks / hz, ns / 1e9 }'
