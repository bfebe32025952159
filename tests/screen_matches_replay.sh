#!/usr/bin/env bash
# Every pixel a key changes reaches the real screen: what the game's window shows on an X server is
# the replay tool's frame for the same keys, windowed and in full screen (a sharp double on a 1600x1200
# display), after the window was unmapped and mapped again (its pixels lost, drawn again on the
# expose), and after Enter twice, on a server that shares memory with the game and on one that does
# not; on Wayland, in a Weston of its own, the frame in the compositor's output is the replay tool's,
# windowed, in full screen (a sharp double of a 1600x1200 output) and windowed again.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: screen_matches_replay.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
replay="$build_dir/komorebiya-replay"
source "$(dirname "$0")/support/display_session.sh"

mkdir -p "$session_work/tree"
cp -r Data "$session_work/tree/Data"
shot="$session_work/shot.png"
expected="$session_work/expected.png"
keys=() # what the game was given so far, as the replay tool reads it

# The replay tool's frame after the keys so far, scaled by argument 1 (a whole number) without
# smoothing, into $expected.
replay_frame() {
  "$replay" --dir "$session_work/tree" --keys "${keys[*]}" --shot "$session_work/replay.png" >/dev/null
  convert "$session_work/replay.png" -sample "$((100 * $1))%" "$expected"
}
# Waits until the picture that argument 1 takes (a command writing $shot) is $expected; then fails.
expect_screen() {
  local differing=""
  for _ in $(seq 50); do
    $1 && differing=$(differing_pixels "$expected" "$shot") && [ "$differing" = 0 ] && return 0
    sleep 0.1
  done
  fail "$2: the screen is not the replay tool's frame (${differing:-no picture} pixels differ)"
}
game_window_shot() { window_shot "$shot"; }
root_shot() { import -window root "$shot" 2>/dev/null; }
# xdotool names for the replay tool's key names.
press() {
  local key
  for key in "$@"; do
    case $key in
      Z) xdotool key z ;;
      X) xdotool key x ;;
      Enter) xdotool key Return ;;
      *) xdotool key "$key" ;;
    esac
    keys+=("$key")
    sleep 0.15
  done
}

# --- X11 --- with the server's shared memory, and without it, as across a network (frames then go
# through SDL's window surface).
x11_screens() { # LABEL [XVFB OPTIONS...]
  local label=$1
  shift
  start_xvfb 1600 1200 "$@"
  rm -f "$session_work/tree/Data/komorebiya_autosave.txt"
  keys=()
  start_game
  wait_for_game_window
  focus_game_window
  sleep 0.5
  press Z Z Down Down
  replay_frame 1
  expect_screen game_window_shot "$label: windowed, on the recipe list"

  xdotool windowunmap --sync "$window"
  xdotool windowmap --sync "$window"
  expect_screen game_window_shot "$label: windowed, after an expose"
  focus_game_window # an unmapped window loses the keyboard

  keys+=(Enter) # the game's frame does not change with the switch
  xdotool key Return
  replay_frame 2
  expect_screen root_shot "$label: full screen, a sharp double"
  press Down Up Up Right
  replay_frame 2
  expect_screen root_shot "$label: full screen, after keys"

  keys+=(Enter)
  xdotool key Return
  press Down
  replay_frame 1
  focus_game_window
  expect_screen game_window_shot "$label: windowed again, after Enter twice"
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
x11_screens "X11 without shared memory" -extension MIT-SHM
x11_screens "X11" # Weston, next, runs on this one

# --- Wayland ---
start_weston 1600 1200 wayland-screen
rm -f "$session_work/tree/Data/komorebiya_autosave.txt"
keys=()
start_game WAYLAND_DISPLAY=wayland-screen SDL_VIDEODRIVER=wayland
timeout 10 xdotool windowfocus --sync "$weston_window" || fail "Weston's window cannot take the keyboard focus"
# Weston draws its pointer over what lies under it. Moved out of its window, the pointer can still come
# back over the game's frame where Weston maps the window after it saw the pointer leave: it is kept in
# the output's last corner instead, which the frame never reaches (the window, with its title bar and
# shadow, is smaller than the output by more than the pointer's size).
xdotool mousemove 1599 1199
sleep 2
# The game's frame in Weston's output: the box of the clear colour, which the frame's edges have.
frame_shot() {
  import -window "$weston_window" "$session_work/output.png" 2>/dev/null || return 1
  local box
  box=$(convert "$session_work/output.png" -fill black +opaque '#8080FF' -format '%@' info:) || return 1
  [[ "$box" == 800x600+* ]] || return 1
  convert "$session_work/output.png" -crop "$box" +repage "$shot"
}
replay_frame 1
expect_screen frame_shot "on Wayland, the town"
press Z Z Down Down
replay_frame 1
expect_screen frame_shot "on Wayland, on the recipe list"

# In full screen the frame covers the output, and with it Weston's pointer, which stays in a corner of the
# output (the last one, where it was moved, or the first, where Weston starts it when it takes the X
# pointer's moves as its own): both corners are left out of both pictures.
without_pointer() {
  convert "$1" -fill black -draw 'rectangle 0,0 31,31' -draw 'rectangle 1568,1168 1599,1199' "$1"
}
output_shot() { import -window "$weston_window" "$shot" 2>/dev/null && without_pointer "$shot"; }
keys+=(Enter)
xdotool key Return
replay_frame 2
without_pointer "$expected"
expect_screen output_shot "on Wayland, full screen, a sharp double"
press Down
replay_frame 2
without_pointer "$expected"
expect_screen output_shot "on Wayland, full screen, after a key"
keys+=(Enter)
xdotool key Return
press Up
replay_frame 1
expect_screen frame_shot "on Wayland, windowed again, after Enter twice"
echo "ok: the X screen and Weston's output show the replay tool's frames, windowed, full screen, after an expose and after Enter twice"
