#!/usr/bin/env bash
# The real game on a real screen, beside the headless benchmarks: under an Xvfb of its own (SDL's X11
# driver) and under Weston's X11 backend (SDL's Wayland driver), driven by xdotool as a player would.
#   tools/screen_bench.sh [BUILD_DIR] [KEYS_PER_ROUND] [STILL_SECONDS]
# For each display it measures, in units of one memcpy of an 800x600 frame timed by the benchmark
# program in the same run:
#   - what the display server spends on xdotool's injection of a key with nobody to receive it;
#   - the floor: a reference client (bench/*_reference_client.cpp) that receives each Down and puts on
#     the screen the area the game presents for one, and nothing else, on a display of its own, in
#     rounds that alternate with the game's, so that both meet the same moments of a noisy machine;
#   - Down on the workshop's recipe list, windowed (and on X11 in full screen, beside a full-screen
#     reference): the processor time of the game and of the display server (Xvfb, or Weston) per
#     key; five rounds of KEYS_PER_ROUND keys (40), 50 ms apart, each round a figure, reported as
#     median and spread (lowest to highest), and the game's excess over the reference;
#   - a still screen over STILL_SECONDS (30), in three spans: the game's share of one core and its
#     voluntary context switches (wakeups) a second;
#   - the game's threads and its peak resident memory, against the replay tool's peak;
# and ends with one line against the goals. Each round checks it did its work: the screen changed
# after every round and the keys all arrived (the windowed X11 screen is the replay tool's frame for
# the same keys; each reference client counts the Down keys it showed).
#
# xdotool's `key` is the cheapest injection it has that keys as a player does: each press and each
# release is its own libxdo call, which fetches the whole keyboard mapping (to find a spare keycode),
# reads the keyboard's state, locks the key's group and back around the XTEST event and ends with an
# XSync: three round trips, six for a key, each waking a server that slept since the last (a few
# microseconds of work each, tens when it wakes cold). Every option sends the same requests:
# `keydown`/`keyup` alike; a delay of 0 with chained `sleep`s only puts the release right after the
# press, which no player's key does; `--window` to a window without the focus sends synthetic events
# instead, which no real key makes.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
keys_per_round=${2:-40}
still_seconds=${3:-30}
cd "$(dirname "$0")/.."
game="$build_dir/komorebiya"
replay="$build_dir/komorebiya-replay"
bench="$build_dir/komorebiya_bench"
x11_reference_program="$build_dir/komorebiya-x11-reference"
wayland_reference_program="$build_dir/komorebiya-wayland-reference"
for program in "$game" "$replay" "$bench" "$x11_reference_program" "$wayland_reference_program"; do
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

# One round of Down keys into the window that has the keyboard on DISPLAY; prints (client + server)
# ns per key / memcpy ns, the two parts, and the wakeups a key of each. Arguments: the client's pid,
# the server's pid, the window to read the screen from, a label.
key_round() {
  local client=$1 server=$2 shown=$3 label=$4 c0 s0 cw0 sw0 c1 s1 cw1 sw1
  screen_shot "$shown" "$session_work/before.png"
  c0=$(cpu_ns "$client"); cw0=$(wakeups "$client")
  s0=$(cpu_ns "$server"); sw0=$(wakeups "$server")
  xdotool key --delay 50 $(printf 'Down %.0s' $(seq "$keys_per_round"))
  settle
  c1=$(cpu_ns "$client"); cw1=$(wakeups "$client")
  s1=$(cpu_ns "$server"); sw1=$(wakeups "$server")
  wait_for_change "$shown" "$session_work/before.png" "$label"
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v cw=$((cw1 - cw0)) -v sw=$((sw1 - sw0)) -v k="$keys_per_round" \
    -v m="$memcpy_ns" 'BEGIN { printf "%.3f %.3f %.3f %.2f %.2f\n", (c + s) / k / m, c / k / m, s / k / m, cw / k, sw / k }'
}

# What the server with pid $1 spends on one round of injected keys that nobody receives, as a round
# of key_round would print it.
injection_round() {
  local before after w0 w1
  before=$(cpu_ns "$1"); w0=$(wakeups "$1")
  xdotool key --delay 50 $(printf 'Down %.0s' $(seq "$keys_per_round"))
  after=$(cpu_ns "$1"); w1=$(wakeups "$1")
  awk -v s=$((after - before)) -v w=$((w1 - w0)) -v k="$keys_per_round" -v m="$memcpy_ns" \
    'BEGIN { printf "%.3f 0 %.3f 0 %.2f\n", s / k / m, s / k / m, w / k }'
}

# Five rounds alternating between the reference client (on display $1, client pid $2, server pid $3,
# window $4) and the game (display $5, server pid $6, window $7), into $session_work/$8.reference and
# $session_work/$8.game.
alternating_rounds() {
  local round
  : >"$session_work/$8.reference"
  : >"$session_work/$8.game"
  for round in 1 2 3 4 5; do
    DISPLAY=$1 key_round "$2" "$3" "$4" "$8 reference round $round" >>"$session_work/$8.reference"
    DISPLAY=$5 key_round "$game_pid" "$6" "$7" "$8 game round $round" >>"$session_work/$8.game"
  done
}

# The median and spread of column 1 of the round figures in file $1, and the medians of the other
# columns: "total low high client server client-wakeups server-wakeups".
medians() {
  local column
  awk '{ print $1 }' "$1" | sort -n | paste -sd' ' | awk '{ printf "%s %s %s", $(int((NF + 1) / 2)), $1, $NF }'
  for column in 2 3 4 5; do
    awk -v i="$column" '{ print $i }' "$1" | sort -n | paste -sd' ' | awk '{ printf " %s", $(int((NF + 1) / 2)) }'
  done
  echo
}
# A medians line as "T memcpy per key (low to high; NAME client in its wakeups a key, server in its)".
figure() {
  echo "$1" | awk -v name="$2" '{ printf "%.2f memcpy per key (%.2f to %.2f; %s %.2f in %.1f wakeups a key, server %.2f in %.1f)", $1, $2, $3, name, $4, $6, $5, $7 }'
}
field() { echo "$1" | awk -v i="$2" '{ print $i }'; }
# The game's excess over the reference, from the medians of each: total, game against client, server.
excess() {
  awk -v g="$1" -v r="$2" 'BEGIN { split(g, a, " "); split(r, b, " ")
    printf "%+.2f memcpy per key (game %+.2f, server %+.2f)", a[1] - b[1], a[4] - b[4], a[5] - b[5] }'
}
# The reference client's count of the Down keys it showed, after Escape ends it: $1 its pid, $2 its
# output, $3 the count expected, $4 a label.
expect_reference_count() {
  xdotool key Escape
  timeout 10 tail --pid="$1" -f /dev/null || fail "$4: the reference client did not end on Escape"
  wait "$1" 2>/dev/null || fail "$4: the reference client failed: $(cat "$2")"
  grep -qx "$3 Down keys shown" "$2" || fail "$4: the reference client showed $(cat "$2"), expected $3 Down keys"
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
  echo "$cpu $wake"
}
still_figure() {
  echo "$1" | awk '{ printf "%.3f %% of a core (%.3f to %.3f), %.2f wakeups/s (%.2f to %.2f)", $2, $1, $3, $5, $4, $6 }'
}

# The game's threads and its peak resident memory against the replay tool's: "threads ratio MiB".
game_process() {
  local peak
  peak=$(peak_kib "$game_pid")
  awk -v t="$(threads "$game_pid")" -v k="$peak" -v r="$replay_peak_mib" 'BEGIN { printf "%d %.2f %.1f\n", t, k / 1024 / r, k / 1024 }'
}
process_figure() { echo "$1" | awk '{ printf "  threads %d; peak resident %.1f MiB = %.2f x the replay peak\n", $1, $3, $2 }'; }

rounds_keys=$((5 * keys_per_round))

# --- X11 -----------------------------------------------------------------------------------------
# The game and the reference client each on an Xvfb of their own, no window manager.
start_xvfb 1280 1024
reference_display=$DISPLAY
reference_xvfb=${session_pids[-1]}
start_xvfb 1280 1024
game_display=$DISPLAY
game_xvfb=${session_pids[-1]}
for _ in 1 2 3 4 5; do injection_round "$game_xvfb"; done >"$session_work/x11.injection"
x11_injection=$(medians "$session_work/x11.injection")

# The X reference client on the reference's display, with the keyboard (arguments: its own); sets
# x11_reference_pid and reference_window.
start_x11_reference() {
  DISPLAY=$reference_display "$x11_reference_program" "$@" >"$session_work/x11_reference.out" 2>&1 &
  x11_reference_pid=$!
  session_pids+=("$x11_reference_pid")
  reference_window=$(DISPLAY=$reference_display timeout 10 xdotool search --sync --onlyvisible --class '^KomorebiyaReference$' | head -n1) ||
    fail "the X reference client showed no window: $(cat "$session_work/x11_reference.out")"
  DISPLAY=$reference_display timeout 10 xdotool windowfocus --sync "$reference_window" ||
    fail "the X reference client cannot take the keyboard focus"
}
start_x11_reference

start_game
wait_for_game_window
focus_game_window
settle
xdotool key --delay 200 z z # into the workshop's recipe list
settle
x11_still=$(still_spans)
alternating_rounds "$reference_display" "$x11_reference_pid" "$reference_xvfb" "$reference_window" \
  "$game_display" "$game_xvfb" "$window" x11
x11_reference=$(medians "$session_work/x11.reference")
x11_game=$(medians "$session_work/x11.game")
DISPLAY=$reference_display expect_reference_count "$x11_reference_pid" "$session_work/x11_reference.out" "$rounds_keys" X11
# The keys all arrived: the screen is the replay tool's for the same keys.
"$replay" --dir "$session_work/tree" --keys "Z Z Down*$rounds_keys" --shot "$session_work/replay.png" >/dev/null
screen_shot "$window" "$session_work/x11.png"
[ "$(differing_pixels "$session_work/replay.png" "$session_work/x11.png")" = 0 ] ||
  fail "the X screen is not the replay tool's after $rounds_keys keys on the recipe list"
start_x11_reference --full-screen
xdotool key Return
sleep 1
alternating_rounds "$reference_display" "$x11_reference_pid" "$reference_xvfb" root "$game_display" "$game_xvfb" root x11_full
x11_full_reference=$(medians "$session_work/x11_full.reference")
x11_full=$(medians "$session_work/x11_full.game")
DISPLAY=$reference_display expect_reference_count "$x11_reference_pid" "$session_work/x11_reference.out" "$rounds_keys" \
  "X11 full screen"
x11_process=$(game_process)
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

echo "X11 (Xvfb 1280x1024, no window manager):"
printf '  xdotool key injection alone, X server: %.2f memcpy per key (%.2f to %.2f) in %.1f wakeups\n' \
  "$(field "$x11_injection" 1)" "$(field "$x11_injection" 2)" "$(field "$x11_injection" 3)" "$(field "$x11_injection" 7)"
printf '  reference client, windowed (Xlib, shared-memory image, 2 rectangles, 39,360 pixels a key): %s\n' \
  "$(figure "$x11_reference" client)"
printf '  Down on the recipe list, windowed: %s\n' "$(figure "$x11_game" game)"
printf '  the game over the reference, windowed: %s\n' "$(excess "$x11_game" "$x11_reference")"
printf '  reference client, full screen (the same rectangles as they land on the screen scaled to fit): %s\n' \
  "$(figure "$x11_full_reference" client)"
printf '  Down on the recipe list, full screen: %s\n' "$(figure "$x11_full" game)"
printf '  the game over the reference, full screen: %s\n' "$(excess "$x11_full" "$x11_full_reference")"
printf '  still screen, %s s: %s\n' "$still_seconds" "$(still_figure "$x11_still")"
process_figure "$x11_process"

# --- Wayland ---------------------------------------------------------------------------------------
# A Weston for the game on the game's Xvfb and one for the reference client on the reference's, each
# with a runtime folder of its own.
DISPLAY=$game_display start_weston 1024 768 wayland-bench
game_weston=${session_pids[-1]}
game_runtime=$XDG_RUNTIME_DIR
game_weston_window=$weston_window
main_work=$session_work
session_work="$main_work/reference-weston"
mkdir "$session_work"
DISPLAY=$reference_display start_weston 1024 768 wayland-reference
session_work=$main_work
reference_weston=${session_pids[-1]}
reference_runtime=$XDG_RUNTIME_DIR
reference_weston_window=$weston_window
export DISPLAY=$game_display XDG_RUNTIME_DIR=$game_runtime
sleep 1 # past the compositors' own start
for _ in 1 2 3 4 5; do injection_round "$game_weston"; done >"$session_work/wayland.injection"
wayland_injection=$(medians "$session_work/wayland.injection")

XDG_RUNTIME_DIR=$reference_runtime WAYLAND_DISPLAY=wayland-reference "$wayland_reference_program" \
  >"$session_work/wayland_reference.out" 2>&1 &
wayland_reference_pid=$!
session_pids+=("$wayland_reference_pid")
start_game XDG_RUNTIME_DIR="$game_runtime" WAYLAND_DISPLAY=wayland-bench SDL_VIDEODRIVER=wayland
timeout 10 xdotool windowfocus --sync "$game_weston_window" || fail "Weston's window cannot take the keyboard focus"
sleep 3 # both windows up, with the keyboard
screen_shot "$game_weston_window" "$session_work/weston0.png"
xdotool key --delay 300 z z
wait_for_change "$game_weston_window" "$session_work/weston0.png" "Weston: into the recipe list"
settle
wayland_still=$(still_spans)
alternating_rounds "$reference_display" "$wayland_reference_pid" "$reference_weston" "$reference_weston_window" \
  "$game_display" "$game_weston" "$game_weston_window" wayland
wayland_reference=$(medians "$session_work/wayland.reference")
wayland_game=$(medians "$session_work/wayland.game")
DISPLAY=$reference_display expect_reference_count "$wayland_reference_pid" "$session_work/wayland_reference.out" \
  "$rounds_keys" Wayland
wayland_process=$(game_process)

echo "Wayland (Weston 1024x768 on its X11 backend; server: Weston):"
printf '  xdotool key injection alone, Weston: %.2f memcpy per key (%.2f to %.2f) in %.1f wakeups\n' \
  "$(field "$wayland_injection" 1)" "$(field "$wayland_injection" 2)" "$(field "$wayland_injection" 3)" "$(field "$wayland_injection" 7)"
printf '  reference client, windowed (wayland-client, xdg-shell, wl_shm, 2 damaged rectangles, 39,360 pixels a key): %s\n' \
  "$(figure "$wayland_reference" client)"
printf '  Down on the recipe list, windowed: %s\n' "$(figure "$wayland_game" game)"
printf '  the game over the reference, windowed: %s\n' "$(excess "$wayland_game" "$wayland_reference")"
printf '  still screen, %s s: %s\n' "$still_seconds" "$(still_figure "$wayland_still")"
process_figure "$wayland_process"

# One line against the goals: windowed X11 <= 4, full screen <= 12, Weston <= 6 memcpy a key (the
# medians; each beside its reference); on either display a still screen at most
# 0.1 % of a core and 1 wakeup a second in its busiest span, at most 6 threads and 1.2 x the replay's
# memory.
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal) ? "met" : "not met" }'; }
larger() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b) ? a : b }'; }
still_cpu=$(larger "$(field "$x11_still" 3)" "$(field "$wayland_still" 3)")
still_wakeups=$(larger "$(field "$x11_still" 6)" "$(field "$wayland_still" 6)")
most_threads=$(larger "$(field "$x11_process" 1)" "$(field "$wayland_process" 1)")
most_memory=$(larger "$(field "$x11_process" 2)" "$(field "$wayland_process" 2)")
printf 'Goals: windowed %.1f (<= 4: %s; reference %.1f), full screen %.1f (<= 12: %s; reference %.1f), Weston %.1f (<= 6: %s; reference %.1f), ' \
  "$(field "$x11_game" 1)" "$(verdict "$(field "$x11_game" 1)" 4)" "$(field "$x11_reference" 1)" \
  "$(field "$x11_full" 1)" "$(verdict "$(field "$x11_full" 1)" 12)" "$(field "$x11_full_reference" 1)" \
  "$(field "$wayland_game" 1)" "$(verdict "$(field "$wayland_game" 1)" 6)" "$(field "$wayland_reference" 1)"
printf 'still at most %.3f %% (<= 0.1: %s) and %.2f wakeups/s (<= 1: %s), threads %d (<= 6: %s), memory %.2f x (<= 1.2: %s)\n' \
  "$still_cpu" "$(verdict "$still_cpu" 0.1)" "$still_wakeups" "$(verdict "$still_wakeups" 1)" \
  "$most_threads" "$(verdict "$most_threads" 6)" "$most_memory" "$(verdict "$most_memory" 1.2)"
