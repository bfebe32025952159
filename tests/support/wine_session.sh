# Sourced by the Windows build's whole-program tests, after tests/support/display_session.sh and
# start_xvfb: a Wine server of the test's own for the build's desktop prefix (build-windows/wine-desktop,
# made once), started on the test's display and ended by its id; the game as a copy unpacked from the
# zip, started under Wine, its window found by its title, and its frames compared with what the Windows
# replay tool draws from the same files. Needs $build_dir (the Windows build) and $repo.

# The prefix's server with Wine's services and desktop on this display. The tests of the prefix take
# turns (CTest's resource lock): one server, one display at a time.
start_wine_desktop() {
  export WINEPREFIX=$build_dir/wine-desktop
  export WINEDEBUG=-all
  bash "$repo/tools/wine_run.sh" "$WINEPREFIX" wineboot >/dev/null 2>&1 </dev/null ||
    fail "the Wine prefix $WINEPREFIX cannot be made"
  wineserver -w
  setsid wineserver -f -p >/dev/null 2>&1 </dev/null &
  wine_server_pid=$!
  session_pids+=("$wine_server_pid")
  WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot >/dev/null 2>&1 </dev/null
  trap 'end_wine_desktop; session_cleanup' EXIT
  # Each test starts as a new player: nothing kept from an earlier one (saves, the window's place).
  find "$WINEPREFIX/drive_c/users" -maxdepth 4 -ipath '*/AppData/Local/komorebiya' -prune -exec rm -rf {} +

}

# The server ends the prefix's programs, services and desktop, then itself; by its id if it does not.
end_wine_desktop() {
  [ -n "${wine_server_pid:-}" ] || return 0
  wineserver -k 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$wine_server_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$wine_server_pid" 2>/dev/null || true
}

# A copy as the zip unpacks: the game and its Data\ in FOLDER.
make_zip_copy() {
  mkdir -p "$1/Data"
  cp "$build_dir/komorebiya.exe" "$1/"
  cp "$repo"/Data/*.png "$repo/Data/tova_item.txt" "$repo/Data/tova_mix.txt" "$1/Data/"
}

# start_windows_game FOLDER [PROGRAM]: PROGRAM (komorebiya.exe) of FOLDER under Wine, started from
# FOLDER; sets game_pid, whose status is the game's.
start_windows_game() {
  local folder=$1 program=${2:-komorebiya.exe}
  (cd "$folder" && exec bash "$repo/tools/wine_run.sh" "$WINEPREFIX" "./$program") \
    >"$session_work/game.out" 2>"$game_log" &
  game_pid=$!
}

# The game's visible window (Wine names its X window by the title); sets window. Asked again and again
# rather than with --sync: a window that goes while xdotool walks the tree (Wine's own, at a first
# start) ends that search with an X error. A first start in a new prefix builds Wine's font cache.
wait_for_windows_game() {
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^こもれびや$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared; game output: $(cat "$game_log")"
    sleep 0.1
  done
  fail "no window titled こもれびや appeared; game output: $(cat "$game_log")"
}


# Keys one after another, as the player types them.
press() {
  local key
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.05
  done
}

# The replay tool under Wine on a copy of FOLDER's Data\, after KEYS; writes its frame to SHOT and
# prints its state.
replay_in_copy() {
  local folder=$1 keys=$2 shot=$3 scratch
  scratch=$(mktemp -d -p "$session_work")
  mkdir "$scratch/Data"
  cp "$folder"/Data/* "$scratch/Data/"
  bash "$repo/tools/wine_run.sh" "$WINEPREFIX" "$build_dir/komorebiya-replay.exe" --dir "$scratch" \
    --keys "$keys" --shot "$shot" --state "$scratch/state.json" >/dev/null 2>&1 ||
    fail "the replay tool failed on '$keys'"
  cat "$scratch/state.json"
}
replay_state() { replay_in_copy "$1" "$2" "$session_work/replay-state.png"; }

# expect_window_shows FOLDER KEYS WHAT: the window shows, pixel for pixel, what the replay tool draws
# after KEYS from FOLDER's files.
expect_window_shows() {
  local want="$session_work/want.png" got="$session_work/got.png" differ=""
  replay_in_copy "$1" "$2" "$want" >/dev/null
  for _ in $(seq 100); do
    if window_shot "$got"; then
      differ=$(differing_pixels "$want" "$got")
      [ "$differ" = 0 ] && return 0
    fi
    sleep 0.1
  done
  fail "the window does not show $3 as the replay tool draws it: $differ pixels differ"
}

# No saves in the user's local application data folder of the prefix (the window's place may be kept
# there, by every copy).
expect_nothing_in_user_folder() {
  local found
  found=$(find "$WINEPREFIX/drive_c/users" -ipath '*/komorebiya/Data' 2>/dev/null | head -n1)
  [ -z "$found" ] || fail "the copy beside its Data wrote saves into the user's folder: $found"
}
