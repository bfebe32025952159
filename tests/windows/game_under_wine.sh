#!/usr/bin/env bash
# The real Windows game under Wine on an X server of its own (1280x1024, no window manager), played as
# a copy unpacked from the zip: its window's title and 800x600 client area, the town on screen as the
# replay tool draws it, keys reaching the game, Enter to a full screen over the whole display and back
# to the same place, Escape and a close (Alt+F4) each ending with status 255 and leaving the autosave
# in Data\ beside the executable, then a save through the records row and its load in a later run, and
# the end of the Windows session writing the autosave.
# Usage: tests/windows/game_under_wine.sh WINDOWS_BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: game_under_wine.sh WINDOWS_BUILD_DIR}" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/tests/support/display_session.sh"
source "$repo/tests/support/wine_session.sh"

start_xvfb 1280 1024
start_wine_desktop
copy=$session_work/komorebiya
make_zip_copy "$copy"
fresh=$session_work/fresh
make_zip_copy "$fresh"

start_windows_game "$copy"
wait_for_windows_game
[ "$(xdotool getwindowname "$window")" = "こもれびや" ] || fail "window title is '$(xdotool getwindowname "$window")'"
wait_for_size 800 600
created=$(position)

# The town, as the Windows replay tool draws it from the same files.
expect_window_shows "$fresh" "" "the town"
focus_game_window
xdotool key Up
expect_window_shows "$fresh" "Up" "the town after Up"

xdotool key Return
wait_for_size 1280 1024
[ "$(position)" = "0,0" ] || fail "full screen window is at $(position)"
xdotool key Return
wait_for_size 800 600
wait_for_position "$created"

# A day passes, so that there is play no save keeps: the quit writes the autosave beside the game.
xdotool key Left
xdotool key Escape
expect_game_end Escape
[ -s "$copy/Data/komorebiya_autosave.txt" ] || fail "no autosave in Data beside the game after Escape"
first_autosave=$(md5sum < "$copy/Data/komorebiya_autosave.txt")
expect_nothing_in_user_folder

# A save through the records row, more play, and a close of the window.
start_windows_game "$copy"
wait_for_windows_game
focus_game_window
press Down Down Down Down Down z z z x x Left Left
xdotool key alt+F4
expect_game_end "Alt+F4"
[ -s "$copy/Data/komorebiya_save.txt" ] || fail "no save in Data beside the game"
[ "$(md5sum < "$copy/Data/komorebiya_autosave.txt")" != "$first_autosave" ] || fail "the close kept the old autosave"

# The next run loads it: the town shows what the replay tool shows after the same keys, a later day
# than a new game's.
start_windows_game "$copy"
wait_for_windows_game
focus_game_window
press Down Down Down Down Down z Down z z x
loaded_keys="Down*5 Z Down Z Z X"
expect_window_shows "$copy" "$loaded_keys" "the town after the load"
replay_state "$copy" "$loaded_keys" > "$session_work/loaded.json"
grep -q '"day": 17' "$session_work/loaded.json" || fail "the load did not bring back the saved day: $(grep -o '"day": [0-9]*' "$session_work/loaded.json" | head -n1)"
xdotool key Escape
expect_game_end "Escape after the load"

# The end of the Windows session (what logging off sends every program) writes the autosave before
# Windows ends the game, whatever status Windows gives it then.
before_session_end=$(md5sum < "$copy/Data/komorebiya_autosave.txt")
start_windows_game "$copy"
wait_for_windows_game
focus_game_window
press Left Left Left
sleep 0.5
WINEDLLOVERRIDES="mscoree,mshtml=" timeout 30 wine wineboot --end-session >/dev/null 2>&1 </dev/null || true
timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end with the session"
game_pid=""
[ "$(md5sum < "$copy/Data/komorebiya_autosave.txt")" != "$before_session_end" ] ||
  fail "the end of the session wrote no autosave"
echo "ok: window, town, keys, full screen and back, Escape and Alt+F4 with 255 and the autosave, save and load, the end of the session"
