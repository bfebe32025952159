#!/usr/bin/env bash
# The window on a 3840x2160 X screen under openbox: the first start opens it at twice the frame, sharp
# (every frame pixel a 2x2 square, the frame itself the replay tool's); it can be maximised (three
# times the frame, sharp) and resized (a smooth letterbox with black bands), and the next start brings
# it back at its size and place, in full screen when it was left so.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: window_sizes_under_openbox.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source_dir=$(pwd)
source "$(dirname "$0")/support/display_session.sh"
work=$session_work

start_xvfb 3840 2160
start_openbox
mkdir -p "$work/tree"
cp -r "$source_dir/Data" "$work/tree/Data"
"$build_dir/komorebiya-replay" --dir "$work/tree" --shot "$work/town.png" 2>/dev/null

client() { echo "$(geometry 'Width:')x$(geometry 'Height:')+$(geometry 'Absolute upper-left X:')+$(geometry 'Absolute upper-left Y:')"; }
# The window's picture once the frame in it is the town's at whole multiples: the box (WxH+X+Y) taken
# one pixel in MULTIPLE is the replay tool's town, and every frame pixel is a square of one colour.
expect_sharp_town() {
  local box=$1 multiple=$2 size=${1%%+*} shot="$work/window.png" differing="no shot"
  local width=${size%x*} height=${size#*x}
  for _ in $(seq 100); do
    if window_shot "$shot"; then
      convert "$shot" -crop "$box" +repage "$work/box.png"
      convert "$work/box.png" -sample 800x600\! "$work/sampled.png"
      convert "$work/sampled.png" -sample "${width}x${height}!" "$work/squares.png"
      differing=$(differing_pixels "$work/sampled.png" "$work/town.png")
      [ "$differing" = 0 ] && [ "$(differing_pixels "$work/squares.png" "$work/box.png")" = 0 ] && return 0
    fi
    sleep 0.1
  done
  fail "the window does not show the town at ${multiple}x, sharp, in $box ($differing pixels differ)"
}
expect_game_end_by() {  # key or signal
  if [ "$1" = SIGTERM ]; then kill -TERM "$game_pid"; else xdotool key "$1"; fi
  expect_game_end "$1"
}

# A first start: twice the frame, placed by the window manager, sharp.
start_game
wait_for_game_window
wait_for_size 1600 1200
expect_sharp_town 1600x1200+0+0 2
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ "$actions" == *_NET_WM_ACTION_MAXIMIZE_HORZ* && "$actions" == *_NET_WM_ACTION_MAXIMIZE_VERT* &&
  "$actions" == *_NET_WM_ACTION_RESIZE* ]] || fail "the window manager may not maximise or resize it: $actions"

# Maximised: the screen less the title bar holds three frames each way.
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
for _ in $(seq 100); do [ "$(geometry 'Width:')" = 3840 ] && break; sleep 0.1; done
[ "$(geometry 'Width:')" = 3840 ] || fail "maximised, the window is $(client)"
height=$(geometry 'Height:')
expect_sharp_town "2400x1800+720+$(((height - 1800) / 2))" 3
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz

# Resized smaller than twice the frame: the letterbox, smooth, with black bands at the sides.
xdotool windowsize "$window" 1000 700
wait_for_size 1000 700
for _ in $(seq 100); do
  window_shot "$work/window.png" &&
    [ "$(convert "$work/window.png" -bordercolor black -trim -format '%wx%h%O' info:)" = "933x700+33+0" ] && break
  sleep 0.1
done
[ "$(convert "$work/window.png" -bordercolor black -trim -format '%wx%h%O' info:)" = "933x700+33+0" ] ||
  fail "at 1000x700 the frame is not in the letterbox 933x700+33+0"
[ "$(convert "$work/window.png" -crop 933x700+33+0 +repage -format %k info:)" -gt \
  "$(convert "$work/town.png" -format %k info:)" ] || fail "the letterbox is not smoothed: no more colours than the frame"

xdotool windowmove "$window" 300 200
for _ in $(seq 100); do [ "$(geometry "Absolute upper-left X:")" = 301 ] && break; sleep 0.1; done
sleep 0.5
place=$(client)
focus_game_window
expect_game_end_by Escape

# The next start: where and as large as it was left; then full screen, ended by the desktop.
start_game
wait_for_game_window
wait_for_size 1000 700
for _ in $(seq 50); do [ "$(client)" = "$place" ] && break; sleep 0.1; done
[ "$(client)" = "$place" ] || fail "the window came back at $(client), not at $place"
focus_game_window
xdotool key Return
wait_for_size 3840 2160
expect_game_end_by SIGTERM

# And the next in full screen, three frames large and sharp, which Enter leaves for the window it was.
start_game
wait_for_game_window
wait_for_size 3840 2160
expect_sharp_town 2400x1800+720+180 3
focus_game_window
xdotool key Return
wait_for_size 1000 700
for _ in $(seq 50); do [ "$(client)" = "$place" ] && break; sleep 0.1; done
[ "$(client)" = "$place" ] || fail "back from full screen the window is at $(client), not at $place"
expect_game_end_by Escape
echo "ok: first start at 2x sharp on 3840x2160, maximised at 3x sharp, resized to a smooth letterbox, back at its size and place and in full screen in the next starts"
