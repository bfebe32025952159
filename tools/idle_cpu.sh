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

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "idle_cpu: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The shipped pictures and tables, in a folder of its own so that nothing is written into the tree.
cp -r Data "$work/Data"
(cd "$work" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
timeout 20 xdotool search --sync --onlyvisible --class '^BrindlewoodGame$' >/dev/null ||
  { echo "idle_cpu: no game window appeared: $(cat "$work/game.log")" >&2; exit 1; }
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
kill -0 "$game_pid" 2>/dev/null || { echo "idle_cpu: the game ended early: $(cat "$work/game.log")" >&2; exit 1; }

awk -v ticks=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "idle CPU on a still screen: %.1f %% of one core (%.2f s of CPU in %.2f s)\n",
           100 * ticks / hz / (ns / 1e9), ticks / hz, ns / 1e9 }'
