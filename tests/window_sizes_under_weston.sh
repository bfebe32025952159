#!/usr/bin/env bash
# The window on Wayland, in a Weston whose output holds the frame twice: maximised with the title bar's
# button, it shows the frame at twice its size, sharp (every frame pixel a 2x2 square, the frame itself
# the replay tool's), and the next start opens it as large again. Wayland tells a client nothing of
# where its window is, so no position is kept. Weston runs on its X11 backend in an Xvfb of its own.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: window_sizes_under_weston.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source "$(dirname "$0")/support/display_session.sh"
work=$session_work

start_xvfb 1900 1500
start_weston 1700 1300 wayland-sizes
start_game WAYLAND_DISPLAY=wayland-sizes SDL_VIDEODRIVER=wayland
"$build_dir/komorebiya-replay" --dir "$work/tree" --shot "$work/town.png" 2>/dev/null

screen="$work/screen.png"
# The box of the frame on Weston's output: where the clear colour is (the status lines stay inside it).
frame_box() { convert "$screen" -fill black +opaque '#8080FF' -format '%@' info:; }
wait_for_box() {
  local box=""
  for _ in $(seq 150); do
    import -window root "$screen" 2>/dev/null && box=$(frame_box) && [[ "$box" == "$1"+* ]] && return 0
    sleep 0.1
  done
  fail "the frame on the screen is '$box', expected $1"
}
expect_sharp_twice() {
  local box
  box=$(frame_box)
  convert "$screen" -crop "$box" +repage "$work/box.png"
  convert "$work/box.png" -sample 800x600\! "$work/sampled.png"
  convert "$work/sampled.png" -sample 1600x1200\! "$work/squares.png"
  [ "$(differing_pixels "$work/sampled.png" "$work/town.png")" = 0 ] &&
    [ "$(differing_pixels "$work/squares.png" "$work/box.png")" = 0 ] ||
    fail "the frame at $box is not the town at twice its size, sharp"
}

wait_for_box 800x600
box=$(frame_box)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no frame box in '$box'"
right=$((BASH_REMATCH[1] + BASH_REMATCH[3]))
top=${BASH_REMATCH[4]}
# The maximise button of the title bar libdecor draws, second from the right; then the pointer goes to
# the output's bottom corner, out of the frame and so out of the pictures compared.
timeout 10 xdotool windowfocus --sync "$weston_window" || fail "Weston's window cannot take the focus"
maximised=""
for _ in 1 2 3; do
  # Weston follows the pointer from the moment it enters its window: out first, then in.
  xdotool mousemove 1850 1450
  sleep 0.2
  xdotool mousemove "$((right - 100))" "$((top + 50))"
  sleep 0.2
  xdotool mousemove "$((right - 48))" "$((top - 12))"
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool mousemove 20 1290
  for _ in $(seq 50); do
    import -window root "$screen" 2>/dev/null && [[ "$(frame_box)" == 1600x1200+* ]] && maximised=yes && break
    sleep 0.1
  done
  [ -n "$maximised" ] && break
done
wait_for_box 1600x1200
expect_sharp_twice
kill -TERM "$game_pid"
expect_game_end SIGTERM
kept="$work/config/komorebiya/window.txt"
grep -q '^size 1700 ' "$kept" && ! grep -q '^position' "$kept" || fail "kept: $(cat "$kept")"

start_game WAYLAND_DISPLAY=wayland-sizes SDL_VIDEODRIVER=wayland
wait_for_box 1600x1200
expect_sharp_twice
kill -TERM "$game_pid"
expect_game_end SIGTERM
echo "ok: on Wayland, maximised at twice the frame, sharp, and as large again at the next start"
