# What the install and package tests share, sourced by them after tools/own_x_server.sh: one play of a
# copy of the game that is not in its build tree, from an unrelated folder with the user's data folder
# in a temporary one, on the X server of tools/own_x_server.sh. Needs $work (a temporary folder) and
# fail().

# play_copy GAME EXPECTED_TOWN: starts GAME from an empty folder with XDG_DATA_HOME in $work/xdg, waits
# for the town as the replay tool draws it (EXPECTED_TOWN), saves through the records row, ends it with
# a day passed and Escape, and checks where the files went: all into $work/xdg/komorebiya, none beside the program or in
# the working directory; and that nothing reached standard error.
play_copy() {
  local game=$1 expected=$2 installation
  installation=$(cd "$(dirname "$game")/.." && pwd)
  find "$installation" | sort >"$work/installed_before"
  rm -rf "$work/xdg" "$work/elsewhere"
  mkdir "$work/elsewhere"
  # In a sanitizer build the leak check stays off: the desktop libraries under SDL keep their session
  # data for the life of the process (the game's own objects are checked by the shell tests).
  (cd "$work/elsewhere" && exec env -u KOMOREBIYA_DEBUG XDG_DATA_HOME="$work/xdg" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$game") >/dev/null 2>"$work/stderr" &
  game_pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --class '^BrindlewoodGame$' | head -n1) ||
    fail "no game window appeared: $(cat "$work/stderr")"

  # The town, drawn from the installed data: the frame the replay tool draws from the source tree.
  local difference=""
  for _ in $(seq 100); do
    import -window "$window" "$work/town.png" 2>/dev/null &&
      difference=$(compare -metric AE "$expected" "$work/town.png" null: 2>&1) && break
    sleep 0.1
  done
  [ "$difference" = 0 ] || fail "the window does not show the town ($difference pixels differ)"

  timeout 10 xdotool windowfocus --sync "$window" || fail "the window cannot take the keyboard focus"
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
  timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end after Escape"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 255 ] || fail "exit status $status after Escape; it said: $(cat "$work/stderr")"

  [ -s "$work/xdg/komorebiya/text.bmp" ] || fail "no text.bmp in the user's folder"
  [ -s "$saves/komorebiya_autosave.txt" ] || fail "Escape left no autosave in $saves"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the working directory: $(ls -A "$work/elsewhere")"
  find "$installation" | sort | diff "$work/installed_before" - >"$work/installed_change" ||
    fail "the game wrote into its installation: $(cat "$work/installed_change")"
  [ ! -s "$work/stderr" ] || fail "the game wrote to standard error: $(head -c 2000 "$work/stderr")"
}

# The start screen as the replay tool draws it from the source tree's Data/, into $work/expected_town.png.
expected_town() {
  local replay=$1
  mkdir "$work/replay"
  cp -r Data "$work/replay/Data"
  "$replay" --dir "$work/replay" --keys "" --shot "$work/expected_town.png" >/dev/null 2>&1 ||
    fail "the replay tool could not draw the town"
}
