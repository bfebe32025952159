#!/usr/bin/env bash
# With a Cyrillic keyboard layout (setxkbmap ru), the keys in the places of Z and X (labelled я and ч)
# confirm and cancel: in the town Z opens the workshop and X brings the town back. On its own X server.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: keys_by_place_under_xvfb.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source "$(dirname "$0")/support/display_session.sh"

start_xvfb 1024 768
setxkbmap -layout ru
setxkbmap -query | grep -q '^layout: *ru$' || fail "the layout is not ru: $(setxkbmap -query)"

mkdir -p "$session_work/tree"
cp -r Data "$session_work/tree/Data"
start_game
wait_for_game_window
focus_game_window
town="$session_work/town.png"
still_window_shot "$town"

# Waits until the window shows the town ("same") or something else ("other").
wait_for_town() {
  local differing="no shot"
  for _ in $(seq 100); do
    if window_shot "$session_work/now.png"; then
      differing=$(differing_pixels "$town" "$session_work/now.png")
      [ "$1" = other ] && [ "$differing" != 0 ] && return 0
      [ "$1" = same ] && [ "$differing" = 0 ] && return 0
    fi
    sleep 0.05
  done
  fail "after $2 the town is not $1 (differing pixels: $differing)"
}

# The keys as the layout labels them: xdotool presses the key that carries the symbol.
xdotool key Cyrillic_ya
wait_for_town other "the key in Z's place"
xdotool key Cyrillic_che
wait_for_town same "the key in X's place"
xdotool key Escape
expect_game_end Escape
echo "ok: on a Cyrillic layout the keys in Z's and X's places confirm and cancel"
