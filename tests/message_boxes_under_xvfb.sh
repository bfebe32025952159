#!/usr/bin/env bash
# What a player who started the game from a menu must know comes in a message box as well as on
# standard error: no font (fontconfig given an empty configuration), and a file of Data/ that cannot be
# read. The box names the package or the file; once it is dismissed the game plays on and ends with
# status 255. On its own X server.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: message_boxes_under_xvfb.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
source_dir=$(pwd)
source "$(dirname "$0")/support/display_session.sh"
work=$session_work

start_xvfb 1024 768

# The message box: a dialog window titled こもれびや, without the game's window class, waited for;
# sets box.
wait_for_message_box() {
  local id
  for _ in $(seq 150); do
    for id in $(xwininfo -root -children | awk '$2 == "\"こもれびや\":" && $3 == "()" {print $1}'); do
      if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
        box=$id
        return 0
      fi
    done
    sleep 0.1
  done
  fail "no message box appeared; game output: $(cat "$game_log")"
}

# The box's text is not readable from outside; its screenshot is kept for a look, and the game's line
# on standard error says what it was about. OK (Return) closes it, and the game comes up and plays.
dismiss_and_play() {
  import -window "$box" "$work/$1.png"
  timeout 5 xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 100); do
    xwininfo -id "$box" >/dev/null 2>&1 || break
    sleep 0.1
  done
  ! xwininfo -id "$box" >/dev/null 2>&1 || fail "the message box stayed after Return"
  wait_for_game_window
  focus_game_window
  still_window_shot "$work/$1-game.png"
  xdotool key Escape
  expect_game_end "Escape after the message box"
}

# No font at all.
mkdir -p "$work/nofont"
cp -r "$source_dir/Data" "$work/nofont/Data"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$work/no-fonts</dir><cachedir>$work/font-cache</cachedir></fontconfig>
CONF
start_game_in "$work/nofont" FONTCONFIG_FILE="$work/fonts.conf"
wait_for_message_box
grep -q '^komorebiya: no font found: .*(install fonts-ipafont-gothic)$' "$game_log" ||
  fail "no line on standard error for the missing font: $(cat "$game_log")"
dismiss_and_play nofont

# A picture of Data/ missing.
mkdir -p "$work/nopicture"
cp -r "$source_dir/Data" "$work/nopicture/Data"
rm "$work/nopicture/Data/TOVA_Face.png"
start_game_in "$work/nopicture"
wait_for_message_box
grep -q '^komorebiya: cannot read .*/Data/TOVA_Face.png: No such file or directory$' "$game_log" ||
  fail "no line on standard error for the missing picture: $(cat "$game_log")"
dismiss_and_play nopicture
echo "ok: message boxes for no font and for an unreadable Data/ file, and the game plays on after each"
