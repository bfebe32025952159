#!/usr/bin/env bash
# The real game on its own X server: the window's title, class, icon and client size, a screenshot that
# shows the clear colour, the window moved by the player, Enter to full screen over the whole display
# (letterboxed) and back to an 800x600 window where it was moved to, Escape ending the game with status
# 255, and a SIGTERM ending it the same way.
# Argument 1: the build directory. Argument 2: "openbox" to run a window manager, which then makes the
# full screen; without one, the game covers the display with a borderless window itself.
set -euo pipefail

build_dir=$(cd "${1:?usage: game_under_xvfb.sh BUILD_DIR [openbox]}" && pwd)
window_manager=${2:-none}
game="$build_dir/komorebiya"
source "$(dirname "$0")/support/display_session.sh"

screen_width=1280
screen_height=1024
start_xvfb "$screen_width" "$screen_height"
[ "$window_manager" = openbox ] && start_openbox

start_game
wait_for_game_window

title=$(xdotool getwindowname "$window")
[ "$title" = "こもれびや" ] || fail "window title is '$title'"
xprop -id "$window" WM_CLASS | grep -q '"BrindlewoodGame"' || fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"
# The window's icon is the game's: _NET_WM_ICON holds the pixels of assets/icon/komorebiya-64.png.
xprop -id "$window" -notype 32c _NET_WM_ICON >"$session_work/icon.txt"
python3 - "$session_work/icon.txt" "$(dirname "$0")/../assets" <<'PY' || fail "_NET_WM_ICON: $(head -c 300 "$session_work/icon.txt")"
import struct, sys, zlib
sys.path.insert(0, sys.argv[2])
from fast_png import chunks, unfilter
shown = [int(v) for v in open(sys.argv[1]).read().split('=', 1)[1].split(',')]
data = open(sys.argv[2] + '/icon/komorebiya-64.png', 'rb').read()
width, height = struct.unpack('>II', data[16:24])
rows = unfilter(zlib.decompress(b''.join(b for k, b in chunks(data) if k == b'IDAT')), width, height)
want = [width, height] + [a << 24 | r << 16 | g << 8 | b for row in rows for r, g, b, a in zip(*[iter(row)] * 4)]
sys.exit(0 if shown == want else 1)
PY

full_screen_state() { xprop -id "$window" _NET_WM_STATE | grep -c _NET_WM_STATE_FULLSCREEN || true; }
wait_for_size 800 600

# The frame on screen: the clear colour 0xFF8080FF (red 128, green 128, blue 255) nearly everywhere.
shot="$session_work/shot.png"
for _ in $(seq 100); do
  window_shot "$shot" && [ "$(clear_pixels "$shot")" -ge 432000 ] && break
  sleep 0.1
done
[ -s "$shot" ] || fail "no screenshot"
[ "$(convert "$shot" -format '%wx%h' info:)" = "800x600" ] || fail "screenshot is not 800x600"
for pixel in 400,300 10,590 790,590 10,10; do
  colour=$(convert "$shot" -format "%[hex:p{$pixel}]" info:)
  [ "$colour" = "8080FF" ] || fail "pixel $pixel is $colour, expected the clear colour 8080FF"
done
[ "$(clear_pixels "$shot")" -ge 432000 ] || fail "only $(clear_pixels "$shot") of 480000 pixels have the clear colour"

# The player moves the window; where it really went is where it must come back to.
created=$(position)
xdotool windowmove "$window" 100 80
for _ in $(seq 100); do
  [ "$(position)" != "$created" ] && break
  sleep 0.1
done
moved=$(position)
[ "$moved" != "$created" ] || fail "the window did not move from $created"

# Keys go through the keyboard, to the focused window, as a player's would.
focus_game_window

# Enter: full screen over the whole display, the frame letterboxed (800x600 scaled to 1280x960, black
# bars of 32 rows above and below); made by the window manager where there is one.
xdotool key Return
wait_for_size "$screen_width" "$screen_height"
[ "$(position)" = "0,0" ] || fail "full screen window is at $(position)"
if [ "$window_manager" = openbox ]; then
  [ "$(full_screen_state)" = 1 ] || fail "the window manager was not asked: $(xprop -id "$window" _NET_WM_STATE)"
else
  [ "$(full_screen_state)" = 0 ] || fail "full screen state set without a window manager"
fi
screen="$session_work/screen.png"
for _ in $(seq 100); do
  import -window root "$screen" 2>/dev/null && [ "$(clear_pixels "$screen")" -ge 1100000 ] && break
  sleep 0.1
done
[ "$(clear_pixels "$screen")" -ge 1100000 ] || fail "only $(clear_pixels "$screen") pixels of the full screen are the clear colour"
for check in 640,10=000000 640,1013=000000 10,512=8080FF 1270,512=8080FF; do
  pixel=${check%=*}
  colour=$(convert "$screen" -format "%[hex:p{$pixel}]" info:)
  [ "$colour" = "${check#*=}" ] || fail "full screen pixel $pixel is $colour, expected ${check#*=}"
done

# Enter again: back at 800x600, where the player had moved it.
xdotool key Return
wait_for_size 800 600
for _ in $(seq 50); do
  [ "$(position)" = "$moved" ] && break
  sleep 0.1
done
[ "$(position)" = "$moved" ] || fail "window came back at $(position), was moved to $moved"
[ "$(full_screen_state)" = 0 ] || fail "still in the window manager's full screen"

xdotool key Escape
expect_game_end Escape

# What the desktop sends at logout ends the game as closing its window does.
start_game
wait_for_game_window
kill -TERM "$game_pid"
expect_game_end SIGTERM
echo "ok ($window_manager): window, screenshot, moved, full screen and back to where it was moved, Escape and SIGTERM with status 255"
