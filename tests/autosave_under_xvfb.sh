#!/usr/bin/env bash
# The real game keeps what was played however it ends: Escape, the window's close (Alt+F4 through the
# window manager), SIGTERM from the desktop, SIGHUP from a closed terminal and SIGQUIT each leave an
# autosave holding the day that had passed, and the game still ends with status 255; an X server that
# goes away leaves the autosave too, and the game ends with status 2, saying why. On its own X server
# with openbox.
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

# A new game with one day passed in the town; the status line changes once the key has been handled.
play_a_day() {
  rm -f "$autosave"
  start_game
  wait_for_game_window
  focus_game_window
  still_window_shot "$session_work/before.png"
  xdotool key Left
  for _ in $(seq 100); do
    window_shot "$session_work/after.png" &&
      [ "$(differing_pixels "$session_work/before.png" "$session_work/after.png")" != 0 ] && break
    sleep 0.05
  done
}

expect_autosave_of_the_day() {
  [ -f "$autosave" ] || fail "$1: no autosave; $(cat "$game_log")"
  grep -qx 'day 16' "$autosave" || fail "$1: the autosave holds $(grep '^day' "$autosave")"
}

for way in Escape close SIGTERM SIGHUP SIGQUIT; do
  play_a_day
  case "$way" in
    Escape) xdotool key Escape ;;
    close) xdotool key alt+F4 ;;
    SIG*) kill -s "${way#SIG}" "$game_pid" ;;
  esac
  expect_game_end "$way"
  expect_autosave_of_the_day "$way"
done

# The X server ends under the game (the first process of the session).
play_a_day
kill "${session_pids[0]}"
timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end with its X server"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 2 ] || fail "exit status $status after the X server ended, expected 2: $(tail -c 2000 "$game_log")"
grep -q "komorebiya: the connection to the display was lost" "$game_log" ||
  fail "the player was not told why the game ended: $(tail -c 2000 "$game_log")"
expect_autosave_of_the_day "the X server's end"
echo "ok: Escape, a close, SIGTERM, SIGHUP and SIGQUIT each leave an autosave of the game as it was; so does a lost X server, with status 2"
