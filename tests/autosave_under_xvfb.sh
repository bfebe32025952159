#!/usr/bin/env bash
# The real game keeps what was played however it ends: Escape, the window's close (Alt+F4 through the
# window manager) and SIGTERM from the desktop each leave an autosave holding the day that had passed,
# and the game still ends with status 255. On its own X server with openbox.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: autosave_under_xvfb.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source "$(dirname "$0")/support/display_session.sh"

start_xvfb 1280 1024
start_openbox
tree="$session_work/tree"
mkdir -p "$tree/Data"
cp Data/tova_item.txt Data/tova_mix.txt Data/*.png "$tree/Data/"
autosave="$tree/Data/komorebiya_autosave.txt"

for way in Escape close SIGTERM; do
  rm -f "$autosave"
  start_game
  wait_for_game_window
  focus_game_window

  # One day passes in the town; the status line changes once the key has been handled.
  still_window_shot "$session_work/before.png"
  xdotool key Left
  for _ in $(seq 100); do
    window_shot "$session_work/after.png" &&
      [ "$(differing_pixels "$session_work/before.png" "$session_work/after.png")" != 0 ] && break
    sleep 0.05
  done

  case "$way" in
    Escape) xdotool key Escape ;;
    close) xdotool key alt+F4 ;;
    SIGTERM) kill -TERM "$game_pid" ;;
  esac
  expect_game_end "$way"
  [ -f "$autosave" ] || fail "$way: no autosave; $(cat "$game_log")"
  grep -qx 'day 16' "$autosave" || fail "$way: the autosave holds $(grep '^day' "$autosave")"
done
echo "ok: Escape, a close and SIGTERM each leave an autosave of the game as it was"
