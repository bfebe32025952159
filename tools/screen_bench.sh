#!/usr/bin/env bash
# The real game on a real screen, beside the headless benchmarks: under an Xvfb of its own (SDL's X11
# driver) and under Weston's X11 backend (SDL's Wayland driver), driven by xdotool as a player would.
#   tools/screen_bench.sh [BUILD_DIR] [KEYS_PER_ROUND] [STILL_SECONDS]
# For each display it measures
#   - Down on the workshop's recipe list, windowed and in full screen: the processor time of the game
#     and of the display server (Xvfb, or Weston) per key, in units of one memcpy of an 800x600 frame
#     timed by the benchmark program in the same run; five rounds of KEYS_PER_ROUND keys (40), 50 ms
#     apart, each round a figure, reported as median and spread (lowest to highest);
#   - a still screen over STILL_SECONDS (30), in three spans: the game's share of one core and its
#     voluntary context switches (wakeups) a second;
#   - the game's threads and its peak resident memory, against the replay tool's peak.
# Each round checks it did its work: the screen changed after every round and the keys all arrived
# (the windowed X11 screen is compared with the replay tool's frame for the same keys).
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
keys_per_round=${2:-40}
still_seconds=${3:-30}
cd "$(dirname "$0")/.."
game="$build_dir/komorebiya"
replay="$build_dir/komorebiya-replay"
bench="$build_dir/komorebiya_bench"
for program in "$game" "$replay" "$bench"; do
  [ -x "$program" ] || { echo "screen_bench: no $program (build first)" >&2; exit 1; }
done
source tests/support/display_session.sh

# One memcpy of a frame and the replay tool's peak memory, from the benchmark program, in this run.
# (One run for each: the CSV report takes one set of counters.)
for case in BM_ReplayedKeyOnRecipeList BM_PeakMemory; do
  "$bench" --benchmark_filter="^$case/" --benchmark_format=csv 2>/dev/null
done >"$session_work/headless.csv"
csv_counter() { # NAME-PATTERN COUNTER
  awk -F, -v name="$1" -v counter="$2" '
    /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); column[$i] = i }; next }
    column[counter] && $1 ~ name { print $column[counter]; exit }' "$session_work/headless.csv"
}
memcpy_ns=$(awk -v us="$(csv_counter 'BM_ReplayedKeyOnRecipeList.*_median' memcpy_us)" 'BEGIN { print us * 1000 }')
headless_key=$(csv_counter 'BM_ReplayedKeyOnRecipeList.*_median' key_over_memcpy)
replay_peak_mib=$(csv_counter 'BM_PeakMemory' peak_mib)
awk -v ns="$memcpy_ns" 'BEGIN { if (!(ns > 0)) exit 1 }' || fail "the benchmark program timed no memcpy"
printf 'memcpy of a frame: %.1f us; headless key on the recipe list: %.2f memcpy; replay peak %.1f MiB\n' \
  "$(awk -v ns="$memcpy_ns" 'BEGIN { print ns / 1000 }')" "$headless_key" "$replay_peak_mib"

# Processor time of a process, all its threads, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { printf "%.0f\n", n }'; }
threads() { ls /proc/"$1"/task | wc -l; }
peak_kib() { awk '/^VmHWM/ { print $2 }' /proc/"$1"/status; }

# The game with the shipped data, in a scratch tree.
mkdir -p "$session_work/tree"
cp -r Data "$session_work/tree/Data"

screen_shot() { import -window "$1" "$2" 2>/dev/null; }
# Waits until the picture of window $1 differs from PNG $2 in some pixels; fails after 10 s.
wait_for_change() {
  for _ in $(seq 100); do
    screen_shot "$1" "$session_work/now.png" && [ "$(differing_pixels "$2" "$session_work/now.png")" != 0 ] && return 0
    sleep 0.1
  done
  fail "$3: the screen did not change"
}
settle() { sleep 0.5; }

# Rounds of Down keys; prints one figure per round: (game + server) ns per key / memcpy ns, and the two
# parts. Arguments: the server's pid, the window to read the screen from, a label.
key_rounds() {
  local server=$1 shown=$2 label=$3 round before_game before_server after_game after_server
  for round in 1 2 3 4 5; do
    screen_shot "$shown" "$session_work/before.png"
    before_game=$(cpu_ns "$game_pid")
    before_server=$(cpu_ns "$server")
    xdotool key --delay 50 $(printf 'Down %.0s' $(seq "$keys_per_round"))
    settle
    after_game=$(cpu_ns "$game_pid")
    after_server=$(cpu_ns "$server")
    wait_for_change "$shown" "$session_work/before.png" "$label round $round"
    awk -v g=$((after_game - before_game)) -v s=$((after_server - before_server)) -v k="$keys_per_round" \
      -v m="$memcpy_ns" 'BEGIN { printf "%.3f %.3f %.3f\n", (g + s) / k / m, g / k / m, s / k / m }'
  done
}

# Median and spread of column 1 (and the medians of columns 2 and 3) of figures on standard input.
summary() {
  sort -n | awk '{ a[NR] = $1; g[NR] = $2; s[NR] = $3 }
    END { m = int((NR + 1) / 2); printf "%.2f (%.2f to %.2f; game %.2f, server %.2f)", a[m], a[1], a[NR], g[m], s[m] }'
}

# The game's share of a core and its wakeups a second on a still screen, in three spans.
still_spans() {
  local span=$((still_seconds / 3)) i c0 w0 t0 c1 w1 t1
  for i in 1 2 3; do
    c0=$(cpu_ns "$game_pid"); w0=$(wakeups "$game_pid"); t0=$(date +%s%N)
    sleep "$span"
    c1=$(cpu_ns "$game_pid"); w1=$(wakeups "$game_pid"); t1=$(date +%s%N)
    awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.4f %.2f\n", 100 * c / t, w * 1e9 / t }'
  done >"$session_work/still.txt"
  local cpu wake
  cpu=$(awk '{ print $1 }' "$session_work/still.txt" | sort -n | paste -sd' ')
  wake=$(awk '{ print $2 }' "$session_work/still.txt" | sort -n | paste -sd' ')
  echo "$cpu $wake" | awk '{ printf "%.3f %% of a core (%.3f to %.3f), %.2f wakeups/s (%.2f to %.2f)", $2, $1, $3, $5, $4, $6 }'
}

report_process() {
  local peak
  peak=$(peak_kib "$game_pid")
  printf '  threads %s; peak resident %.1f MiB = %.2f x the replay peak\n' "$(threads "$game_pid")" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$(awk -v k="$peak" -v r="$replay_peak_mib" 'BEGIN { print k / 1024 / r }')"
}

# --- X11 -----------------------------------------------------------------------------------------
start_xvfb 1280 1024
xvfb_pid=${session_pids[-1]}
# What the X server spends on xdotool's key injection alone, with nobody to receive the keys: part of
# every server figure below, and no part of the game's presentation.
injection() {
  local before after
  before=$(cpu_ns "$xvfb_pid")
  xdotool key --delay 50 $(printf 'Down %.0s' $(seq "$keys_per_round"))
  after=$(cpu_ns "$xvfb_pid")
  awk -v s=$((after - before)) -v k="$keys_per_round" -v m="$memcpy_ns" 'BEGIN { printf "%.3f 0 0\n", s / k / m }'
}
injected=$(for _ in 1 2 3; do injection; done | summary)
start_game
wait_for_game_window
focus_game_window
settle
xdotool key --delay 200 z z # into the workshop's recipe list
settle
echo "X11 (Xvfb 1280x1024, no window manager):"
printf '  xdotool key injection alone, X server: %s memcpy per key\n' "${injected%% (*}"
printf '  still screen, %s s: %s\n' "$still_seconds" "$(still_spans)"
printf '  Down on the recipe list, windowed: %s memcpy per key\n' "$(key_rounds "$xvfb_pid" "$window" windowed | summary)"
# The keys all arrived: the screen is the replay tool's for the same keys.
rounds_keys=$((5 * keys_per_round))
"$replay" --dir "$session_work/tree" --keys "Z Z Down*$rounds_keys" --shot "$session_work/replay.png" >/dev/null
screen_shot "$window" "$session_work/x11.png"
[ "$(differing_pixels "$session_work/replay.png" "$session_work/x11.png")" = 0 ] ||
  fail "the X screen is not the replay tool's after $rounds_keys keys on the recipe list"
xdotool key Return
sleep 1
printf '  Down on the recipe list, full screen: %s memcpy per key\n' "$(key_rounds "$xvfb_pid" root 'full screen' | summary)"
report_process
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# --- Wayland ---------------------------------------------------------------------------------------
start_weston 1024 768 wayland-bench
weston_pid=${session_pids[-1]}
start_game WAYLAND_DISPLAY=wayland-bench SDL_VIDEODRIVER=wayland
timeout 10 xdotool windowfocus --sync "$weston_window" || fail "Weston's window cannot take the keyboard focus"
sleep 3 # the game's window up, with the keyboard
screen_shot "$weston_window" "$session_work/weston0.png"
xdotool key --delay 300 z z
wait_for_change "$weston_window" "$session_work/weston0.png" "Weston: into the recipe list"
settle
echo "Wayland (Weston 1024x768 on its X11 backend):"
printf '  still screen, %s s: %s\n' "$still_seconds" "$(still_spans)"
printf '  Down on the recipe list, windowed: %s memcpy per key (server: Weston)\n' \
  "$(key_rounds "$weston_pid" "$weston_window" 'Weston windowed' | summary)"
report_process
