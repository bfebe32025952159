#!/usr/bin/env bash
# The Windows game under Wine beside the Linux game, on one X server of its own (1280x1024): the time
# from the start to the town on screen, and the processor time the game's process spends on a key
# (KEYS presses of Down, less the same time on a still screen), RUNS times each, alternating.
# Usage: tools/wine_key_cost.sh [RUNS [KEYS]] (the builds in build/ and build-windows/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
keys=${2:-200}
repo=$PWD
build_dir=$repo/build-windows
game=$repo/build/komorebiya
[ -x "$game" ] && [ -f "$build_dir/komorebiya.exe" ] || { echo "build both first (make build windows)" >&2; exit 1; }
source tests/support/display_session.sh
source tests/support/wine_session.sh
start_xvfb 1280 1024
start_wine_desktop
ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
now() { date +%s.%N; }
results=$session_work/results
: > "$results"

# The town is on screen once the window shows more than 100 colours.
wait_for_town() {
  for _ in $(seq 500); do
    window_shot "$session_work/s.png" && [ "$(convert "$session_work/s.png" -format %k info:)" -gt 100 ] && return 0
    sleep 0.01
  done
  fail "the town did not appear"
}

measure() {
  local kind=$1 folder=$session_work/$1-$2 t0 t1 c0 c1 c2
  if [ "$kind" = windows ]; then
    make_zip_copy "$folder"
    t0=$(now)
    start_windows_game "$folder"
    wait_for_windows_game
  else
    mkdir -p "$folder/Data"
    cp Data/*.png Data/tova_item.txt Data/tova_mix.txt "$folder/Data/"
    t0=$(now)
    start_game_in "$folder"
    wait_for_game_window
  fi
  wait_for_town
  t1=$(now)
  focus_game_window
  sleep 1
  c0=$(cpu "$game_pid")
  for _ in $(seq "$keys"); do
    xdotool key Down
    sleep 0.03
  done
  sleep 1
  c1=$(cpu "$game_pid")
  sleep "$(awk -v k="$keys" 'BEGIN {print k * 0.03 + 1}')"
  c2=$(cpu "$game_pid")
  awk -v kind="$kind" -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v c2="$c2" -v k="$keys" \
    'BEGIN {printf "%s %.3f %.4f\n", kind, t1 - t0, ((c1 - c0) - (c2 - c1)) / k * 1000}' >> "$results"
  xdotool key Escape
  expect_game_end Escape
}

for run in $(seq "$runs"); do
  measure linux "$run"
  measure windows "$run"
done
awk '
  {start[$1] = start[$1] " " $2; key[$1] = key[$1] " " $3}
  function summary(values,   n, v, i, j, t) {
    n = split(values, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return sprintf("median %.3f (%.3f to %.3f)", v[int((n + 1) / 2)], v[1], v[n])
  }
  END {
    for (kind in start) printf "%-8s start to the town %s s; processor per key %s ms\n", kind, summary(start[kind]), summary(key[kind])
  }' "$results"
