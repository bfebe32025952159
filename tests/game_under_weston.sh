#!/usr/bin/env bash
# The same game binary on SDL's Wayland driver, in a Weston of its own (Weston's X11 backend in an Xvfb
# of its own: its headless backend offers no seat, without which SDL cannot start): the window opens
# with the title "こもれびや" and the app id "komorebiya", its frames reach the screen under a title
# bar drawn by libdecor, Enter makes it cover the output and brings it back, and SIGTERM ends the game
# with status 255. A compositor that goes away under the game leaves the autosave of what was played,
# and the game ends with status 2, saying why.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: game_under_weston.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source "$(dirname "$0")/support/display_session.sh"

start_xvfb 1280 1024
output_width=1024
output_height=768
start_weston "$output_width" "$output_height" wayland-game

# The client's side of the protocol, as the Wayland library writes it, tells what the window asked for.
start_game WAYLAND_DISPLAY=wayland-game SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client
log=$game_log
for _ in $(seq 200); do
  grep -aq 'xdg_toplevel@[0-9]*\.set_title("こもれびや")' "$log" && break
  sleep 0.1
done
grep -aq 'xdg_toplevel@[0-9]*\.set_title("こもれびや")' "$log" || fail "no window titled こもれびや: $(tail -c 2000 "$log")"
grep -aq 'xdg_toplevel@[0-9]*\.set_app_id("komorebiya")' "$log" || fail "the window's app id is not komorebiya"

# What Weston shows, read from its X11 window: the game's frame in the clear colour, and above it a dark
# title bar.
screen="$session_work/screen.png"
take_screen() { import -window root "$screen" 2>/dev/null; }
wait_for_clear_pixels() {
  for _ in $(seq 150); do
    take_screen && [ "$(clear_pixels "$screen")" -ge "$1" ] && [ "$(clear_pixels "$screen")" -le "$2" ] && return 0
    sleep 0.1
  done
  fail "$(clear_pixels "$screen") pixels of the clear colour on the screen, expected $1 to $2" \
    "($(grep -ac 'wl_keyboard@[0-9]*\.key(' "$log") key events, $(grep -ac 'set_fullscreen' "$log") full-screen requests)"
}
wait_for_clear_pixels 400000 480000
# The title bar is drawn again when the window gains the focus, so it is looked for until it shows.
title_bar_mean() {
  take_screen || return 1
  local frame left top
  frame=$(convert "$screen" -fill black +opaque '#8080FF' -format '%@' info:)
  left=$(echo "$frame" | sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$/\1/')
  top=$(echo "$frame" | sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$/\2/')
  [ "$top" -ge 12 ] || return 1 # no room above the frame for a title bar
  convert "$screen" -crop "600x1+$((left + 20))+$((top - 12))" -colorspace gray -format '%[fx:mean]' info:
}
dark() { [ -n "$1" ] && awk -v mean="$1" 'BEGIN {exit !(mean < 0.25)}'; }
bar=""
for _ in $(seq 100); do
  bar=$(title_bar_mean) || bar=""
  dark "$bar" && break
  sleep 0.1
done
dark "$bar" || fail "no dark title bar above the frame (mean brightness '$bar')"

# Keys reach the game through Weston's X11 window, as the player's keyboard would.
timeout 10 xdotool windowfocus --sync "$weston_window" || fail "Weston's window cannot take the keyboard focus"
for _ in $(seq 150); do
  grep -aq 'wl_keyboard@[0-9]*\.enter(' "$log" && break
  sleep 0.1
done
grep -aq 'wl_keyboard@[0-9]*\.enter(' "$log" || fail "the game's window never had the keyboard"
# On a busy machine Weston can drop a key that X delivers before it is ready for it, so a key whose press
# never reaches the game is pressed again (one that arrived is never repeated).
press_key() {
  local before try
  before=$(grep -ac 'wl_keyboard@[0-9]*\.key(' "$log" || true)
  for try in 1 2 3 4 5; do
    xdotool key "$1"
    for _ in $(seq 30); do
      [ "$(grep -ac 'wl_keyboard@[0-9]*\.key(' "$log" || true)" -gt "$before" ] && return 0
      sleep 0.1
    done
  done
  fail "$1 never reached the game after $try presses ($(grep -ac 'wl_keyboard@[0-9]*\.enter(' "$log") keyboard" \
    "enters, $(grep -ac 'wl_keyboard@[0-9]*\.leave(' "$log") leaves; X focus on $(xdotool getwindowfocus)," \
    "Weston's window is $((weston_window)))"
}

# A key's frame goes to surfaces of the game's own over SDL's, damaged only where it changed. SDL damages
# all of its surface whenever the compositor calls back for its next frame, so SDL's surface (the one
# with the xdg role) is not committed for keys. Three days passed: each changes the status line.
sdl_surface=$(grep -ao 'get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@[0-9]*)' "$log" | head -n1 |
  sed -E 's/.*wl_surface@([0-9]+)\)$/\1/')
[ -n "$sdl_surface" ] || fail "no xdg surface in the protocol log"
from=$(wc -l <"$log")
for _ in 1 2 3; do press_key Left; done
sleep 0.5
# Each commit after the keys: the surface committed, and the area damaged on it since its last commit.
tail -n +"$((from + 1))" "$log" | sed -nE \
  -e 's/.*-> wl_surface@([0-9]+)\.damage(_buffer)?\(-?[0-9]+, -?[0-9]+, ([0-9]+), ([0-9]+)\).*/damage \1 \3 \4/p' \
  -e 's/.*-> wl_surface@([0-9]+)\.commit\(\).*/commit \1/p' |
  awk '$1 == "damage" { area[$2] += $3 * $4 } $1 == "commit" { print $2, area[$2] + 0; area[$2] = 0 }' \
    >"$session_work/commits.txt"
[ "$(wc -l <"$session_work/commits.txt")" -ge 3 ] || fail "fewer commits than keys: $(cat "$session_work/commits.txt")"
! awk -v sdl="$sdl_surface" '$1 == sdl' "$session_work/commits.txt" | grep -q . ||
  fail "SDL's surface was committed for a key: $(tr '\n' ';' <"$session_work/commits.txt")"
awk '$2 > 0 && $2 < 800 * 600 / 10 { small = 1 } END { exit !small }' "$session_work/commits.txt" ||
  fail "no key's commit damaged less than a tenth of the frame: $(tr '\n' ';' <"$session_work/commits.txt")"

press_key Return
wait_for_clear_pixels 700000 $((output_width * output_height))
grep -aq 'xdg_toplevel@[0-9]*\.set_fullscreen' "$log" || fail "full screen without asking the compositor"
press_key Return
wait_for_clear_pixels 400000 480000

kill -TERM "$game_pid"
expect_game_end SIGTERM

# Again, a day passed in the town, and then Weston (the second process of the session) ends.
autosave="$session_work/tree/Data/komorebiya_autosave.txt"
rm -f "$autosave"
start_game WAYLAND_DISPLAY=wayland-game SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client
for _ in $(seq 150); do
  grep -aq 'wl_keyboard@[0-9]*\.enter(' "$log" && break
  sleep 0.1
done
press_key Left
sleep 0.5
kill "${session_pids[1]}"
timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end with its compositor"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 2 ] || fail "exit status $status after the compositor ended, expected 2"
grep -aq "komorebiya: the connection to the display was lost" "$log" || fail "the player was not told why the game ended"
grep -qx 'day 16' "$autosave" 2>/dev/null || fail "no autosave of the day played: $(ls "$session_work/tree/Data")"
echo "ok: on Wayland, titled こもれびや with app id komorebiya, drawn under a title bar, full screen and back, SIGTERM with status 255, a lost compositor with the autosave and status 2"
