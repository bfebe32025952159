#!/usr/bin/env bash
# The real game keeps what was played however it ends: Escape, the window's close (Alt+F4 through the
# window manager) and SIGTERM from the desktop each leave an autosave holding the day that had passed,
# and the game still ends with status 255. On its own X server with openbox.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: autosave_under_xvfb.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source_dir=$(pwd)
work=$(mktemp -d)
source "$source_dir/tools/own_x_server.sh"
wm_pid=""
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; end_own_processes "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_own_x_server "$work" || fail "no X server"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$work/openbox.log")"

for way in Escape close SIGTERM; do
  folder="$work/$way"
  mkdir -p "$folder/build" "$folder/Data"
  cp "$source_dir"/Data/tova_item.txt "$source_dir"/Data/tova_mix.txt "$source_dir"/Data/*.png "$folder/Data/"
  cp "$game" "$folder/build/komorebiya"
  (cd "$folder" && exec "$folder/build/komorebiya") 2>"$folder/stderr" >/dev/null &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --class '^BrindlewoodGame$' | head -n1) ||
    fail "$way: no game window appeared: $(cat "$folder/stderr")"
  # The window manager maps the window in its own time; focus it once it can take the focus.
  focused=""
  for _ in $(seq 100); do
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null && focused=yes && break
    sleep 0.1
  done
  [ -n "$focused" ] || fail "$way: the window cannot take the keyboard focus"

  # One day passes in the town; the status line changes once the key has been handled.
  for _ in $(seq 100); do
    import -window "$window" "$work/before.png" 2>/dev/null &&
      [ "$(convert "$work/before.png" -format %k info:)" -gt 100 ] 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5
  import -window "$window" "$work/before.png" 2>/dev/null
  xdotool key Left
  for _ in $(seq 100); do
    import -window "$window" "$work/after.png" 2>/dev/null &&
      [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)" != 0 ] && break
    sleep 0.05
  done

  case "$way" in
    Escape) xdotool key Escape ;;
    close) xdotool key alt+F4 ;;
    SIGTERM) kill -TERM "$game_pid" ;;
  esac
  timeout 20 tail --pid="$game_pid" -f /dev/null || fail "$way: the game did not end"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 255 ] || fail "$way: exit status $status; $(cat "$folder/stderr")"
  autosave="$folder/Data/komorebiya_autosave.txt"
  [ -f "$autosave" ] || fail "$way: no autosave; $(cat "$folder/stderr")"
  grep -qx 'day 16' "$autosave" || fail "$way: the autosave holds $(grep '^day' "$autosave")"
done
echo "ok: Escape, a close and SIGTERM each leave an autosave of the game as it was"
