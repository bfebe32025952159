# What the install and package tests share: one play of a copy of the game that is not in its build
# tree, from an unrelated folder with the user's data folder in a temporary one, on an X server of the
# display session. Sets work to the session's work folder.
source "$(dirname "${BASH_SOURCE[0]}")/display_session.sh"
work=$session_work

# play_copy GAME EXPECTED_TOWN: starts GAME from an empty folder with XDG_DATA_HOME in $work/xdg and
# XDG_CACHE_HOME in $work/cache, waits
# for the town as the replay tool draws it (EXPECTED_TOWN), saves through the records row, ends it with
# a day passed and Escape, and checks where the files went: all into $work/xdg/komorebiya, none beside
# the program or in the working directory, but the glyph sheet into the cache folder; and that nothing
# reached standard error.
play_copy() {
  local game=$1 expected=$2 installation
  installation=$(cd "$(dirname "$game")/.." && pwd)
  find "$installation" | sort >"$work/installed_before"
  rm -rf "$work/xdg" "$work/cache" "$work/elsewhere"
  mkdir "$work/elsewhere"
  start_program "$game" "$work/elsewhere" -u KOMOREBIYA_DEBUG XDG_DATA_HOME="$work/xdg" XDG_CACHE_HOME="$work/cache"
  wait_for_game_window

  # The town, drawn from the installed data: the frame the replay tool draws from the source tree.
  local difference=""
  for _ in $(seq 100); do
    window_shot "$work/town.png" && difference=$(differing_pixels "$expected" "$work/town.png") &&
      [ "$difference" = 0 ] && break
    sleep 0.1
  done
  [ "$difference" = 0 ] || fail "the window does not show the town ($difference pixels differ)"

  focus_game_window
  # The records row, save, save into the one file.
  xdotool key --delay 40 Down Down Down Down Down z z z
  local saves="$work/xdg/komorebiya/Data"
  for _ in $(seq 100); do
    [ -s "$saves/komorebiya_save.txt" ] && break
    sleep 0.1
  done
  [ -s "$saves/komorebiya_save.txt" ] && [ -s "$saves/save100.txt" ] && [ -s "$saves/save00.txt" ] ||
    fail "no save in $saves: $(ls -la "$work/xdg" "$saves" 2>&1)"
  [ "$(stat -c %a "$work/xdg/komorebiya")" = 700 ] ||
    fail "the game's folder is open to others: $(stat -c %a "$work/xdg/komorebiya")"

  # Back to the town and a day on, so that Escape leaves an autosave.
  xdotool key --delay 40 x Left Escape
  expect_game_end Escape

  [ -s "$work/cache/komorebiya/text.bmp" ] || fail "no text.bmp in the user's cache folder"
  [ ! -e "$work/xdg/komorebiya/text.bmp" ] || fail "text.bmp went beside the saves"
  [ -s "$saves/komorebiya_autosave.txt" ] || fail "Escape left no autosave in $saves"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the working directory: $(ls -A "$work/elsewhere")"
  find "$installation" | sort | diff "$work/installed_before" - >"$work/installed_change" ||
    fail "the game wrote into its installation: $(cat "$work/installed_change")"
  [ ! -s "$game_log" ] || fail "the game wrote to standard error: $(head -c 2000 "$game_log")"
}

# The start screen as the replay tool draws it from the source tree's Data/, into $work/expected_town.png.
expected_town() {
  local replay=$1
  mkdir "$work/replay"
  cp -r Data "$work/replay/Data"
  "$replay" --dir "$work/replay" --keys "" --shot "$work/expected_town.png" >/dev/null 2>&1 ||
    fail "the replay tool could not draw the town"
}
