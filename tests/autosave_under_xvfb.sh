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

shot() { import -window "$window" "$1" 2>/dev/null; }

for way in Escape close SIGTERM; do
  rm -f "$autosave"
  start_game
  window=$(timeout 20 xdotool search --sync --class '^BrindlewoodGame$' | head -n1) ||
    fail "$way: no game window appeared: $(cat "$session_work/game.log")"
  # The window manager maps the window in its own time; focus it once it can take the focus.
  focused=""
  for _ in $(seq 100); do
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null && focused=yes && break
    sleep 0.1
  done
  [ -n "$focused" ] || fail "$way: the window cannot take the keyboard focus"

  # One day passes in the town; the status line changes once the key has been handled.
  for _ in $(seq 100); do
    shot "$session_work/before.png" && [ "$(convert "$session_work/before.png" -format %k info:)" -gt 100 ] &&
      break
    sleep 0.1
  done
  sleep 0.5
  shot "$session_work/before.png"
  xdotool key Left
  for _ in $(seq 100); do
    shot "$session_work/after.png" &&
      [ "$(compare -metric AE "$session_work/before.png" "$session_work/after.png" null: 2>&1 || true)" != 0 ] &&
      break
    sleep 0.05
  done

  case "$way" in
    Escape) xdotool key Escape ;;
    close) xdotool key alt+F4 ;;
    SIGTERM) kill -TERM "$game_pid" ;;
  esac
  expect_game_end "$way"
  [ -f "$autosave" ] || fail "$way: no autosave; $(cat "$session_work/game.log")"
  grep -qx 'day 16' "$autosave" || fail "$way: the autosave holds $(grep '^day' "$autosave")"
done
echo "ok: Escape, a close and SIGTERM each leave an autosave of the game as it was"
