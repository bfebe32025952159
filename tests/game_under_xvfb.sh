#!/usr/bin/env bash
# The real game on its own X server: the window's title, class and client size, a screenshot that
# shows the clear colour, Enter to full screen and back, and Escape ending the game with status 255.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: game_under_xvfb.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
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

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A server of our own on a free display number, chosen by the server itself.
screen_width=1280
screen_height=1024
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# A copy of the game runs as a build in an empty tree (it finds its Data/ beside its executable): with
# no pictures to draw, the screen is the clear colour but for the status lines.
# In a sanitizer build the leak check stays off for this run: the desktop libraries under SDL keep their
# session data for the life of the process, and the game's own objects are checked by the shell tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir "$work/build"
cp "$game" "$work/build/komorebiya"
(cd "$work" && exec "$work/build/komorebiya") >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --class '^BrindlewoodGame$' | head -n1) ||
  fail "no window of class BrindlewoodGame appeared; game output: $(cat "$work/game.log")"

title=$(xdotool getwindowname "$window")
[ "$title" = "こもれびや" ] || fail "window title is '$title'"
xprop -id "$window" WM_CLASS | grep -q '"BrindlewoodGame"' || fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"

geometry() { xwininfo -id "$window" | awk -v key="$1" '$0 ~ key {print $NF}'; }
wait_for_size() {
  for _ in $(seq 150); do
    [ "$(geometry 'Width:')" = "$1" ] && [ "$(geometry 'Height:')" = "$2" ] && return 0
    sleep 0.1
  done
  fail "window is $(geometry 'Width:')x$(geometry 'Height:'), expected $1x$2"
}
wait_for_size 800 600
left=$(geometry 'Absolute upper-left X:')
top=$(geometry 'Absolute upper-left Y:')

# The frame on screen: the clear colour 0xFF8080FF (red 128, green 128, blue 255) nearly everywhere.
shot="$work/shot.png"
clear_pixels() {
  convert "$shot" -format %c histogram:info:- | awk '/#8080FF/ {sub(":", "", $1); print $1}'
}
for _ in $(seq 100); do
  import -window "$window" "$shot" 2>/dev/null && [ "$(clear_pixels)" -ge 432000 ] 2>/dev/null && break
  sleep 0.1
done
[ -s "$shot" ] || fail "no screenshot"
[ "$(convert "$shot" -format '%wx%h' info:)" = "800x600" ] || fail "screenshot is not 800x600"
for pixel in 400,300 10,590 790,590 10,10; do
  colour=$(convert "$shot" -format "%[hex:p{$pixel}]" info:)
  [ "$colour" = "8080FF" ] || fail "pixel $pixel is $colour, expected the clear colour 8080FF"
done
[ "$(clear_pixels)" -ge 432000 ] || fail "only $(clear_pixels) of 480000 pixels have the clear colour"

# Keys go through the keyboard, to the focused window, as a player's would.
timeout 10 xdotool windowfocus --sync "$window" || fail "the window cannot take the keyboard focus"

# Enter: full screen over the whole display; Enter again: back where it was at 800x600.
xdotool key Return
wait_for_size "$screen_width" "$screen_height"
xdotool key Return
wait_for_size 800 600
[ "$(geometry 'Absolute upper-left X:')" = "$left" ] && [ "$(geometry 'Absolute upper-left Y:')" = "$top" ] ||
  fail "window came back at $(geometry 'Absolute upper-left X:'),$(geometry 'Absolute upper-left Y:'), was at $left,$top"

xdotool key Escape
status=0
timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end after Escape"
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 255 ] || fail "exit status $status, expected 255; game output: $(cat "$work/game.log")"
echo "ok: window, screenshot, full screen and back, Escape with status 255"
