#!/usr/bin/env bash
# The real game is quiet on the terminal: played through every scene from start to Escape on its own X
# server, it writes nothing to standard error unless KOMOREBIYA_DEBUG asks for the debugger output; a
# key's frame reaches the screen although a still frame is never presented again. What a player must
# know is one line each: no display, a file of Data/ that cannot be read, no font.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: quiet_play_under_xvfb.sh BUILD_DIR}" && pwd)
game="$build_dir/komorebiya"
replay="$build_dir/komorebiya-replay"
source_dir=$(pwd)
source "$source_dir/tests/support/display_session.sh"
work=$session_work

unset KOMOREBIYA_DEBUG
# In a sanitizer build the leak check stays off: the desktop libraries under SDL keep their session
# data for the life of the process (the game's own objects are checked by the shell tests).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A start that fails says why in one line and ends with status 1: no display named, or a named one
# that is not there (the Wayland library's own complaint about a missing runtime folder aside).
mkdir -m 700 "$work/runtime"
expect_start_failure() {  # expected line, then env arguments for the game
  local want=$1 status=0
  shift
  env "$@" XDG_RUNTIME_DIR="$work/runtime" "$game" 2>"$work/start.err" || status=$?
  [ "$status" = 1 ] || fail "status $status, expected 1, with $*"
  [ "$(cat "$work/start.err")" = "komorebiya: $want" ] || fail "with $* it said: $(cat "$work/start.err")"
}
expect_start_failure "cannot start the display: no display is named (DISPLAY and WAYLAND_DISPLAY are unset)" \
  -u DISPLAY -u WAYLAND_DISPLAY
expect_start_failure "cannot start the display: cannot reach the X11 display :219" -u WAYLAND_DISPLAY DISPLAY=:219
expect_start_failure "cannot start the display: cannot reach the Wayland display nowhere-9 nor the X11 display :219" \
  DISPLAY=:219 WAYLAND_DISPLAY=nowhere-9
status=0
"$game" --fullscreen 2>"$work/start.err" || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/start.err")" = "komorebiya: unknown argument '--fullscreen' (try --help)" ] ||
  fail "an unknown argument: status $status, it said: $(cat "$work/start.err")"
# --help and --version answer without a display, one line each on standard output, status 0.
for argument in --help --version; do
  "$game" "$argument" >"$work/answer.out" 2>"$work/answer.err" || fail "$argument ended with status $?"
  [ "$(wc -l <"$work/answer.out")" = 1 ] && [ ! -s "$work/answer.err" ] ||
    fail "$argument said: $(cat "$work/answer.out" "$work/answer.err")"
done
grep -qx 'komorebiya [0-9.]*' "$work/answer.out" || fail "--version said: $(cat "$work/answer.out")"

# A folder without Data/: one line per file the game cannot read, each once, and one message box that
# names them all (the replay tool prints the boxes it was shown).
mkdir "$work/empty"
"$replay" --dir "$work/empty" --keys "Enter Enter Z" 2>"$work/empty.err" >/dev/null
for file in tova_item.txt tova_mix.txt TOVA_MainMenu.png TOVA_MainMenuHilite.png TOVA_ShopTop.png \
  TOVA_ShopLeft.png TOVA_ShopMenu.png TOVA_ShopBar.png TOVA_Face.png; do
  [ "$(grep -c "^komorebiya: cannot read .*Data/$file: No such file or directory$" "$work/empty.err")" = 1 ] ||
    fail "Data/$file missing, it said: $(cat "$work/empty.err")"
  [ "$(grep -c "^\(.*/\)\?Data/$file$" "$work/empty.err")" = 1 ] || fail "the message box does not name Data/$file"
done
[ "$(grep -c '^komorebiya: ' "$work/empty.err")" = 9 ] || fail "more than the missing files: $(cat "$work/empty.err")"
[ "$(grep -c '^message box ' "$work/empty.err")" = 1 ] &&
  grep -q '^message box \[こもれびや\] The game cannot read these files of its Data folder' "$work/empty.err" ||
  fail "not one message box for the missing files: $(cat "$work/empty.err")"

# Game folders with the shipped Data/, so that no save lands in the tree.
mkdir "$work/game" "$work/game2" "$work/nofont"
for folder in game game2 nofont; do cp -r "$source_dir/Data" "$work/$folder/Data"; done
rm -f "$work"/*/Data/save*.txt "$work"/*/Data/komorebiya_save.txt

# No font at all: one line and one message box naming the package, however often the text renderer is
# made again (Enter remakes it).
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$work/no-fonts</dir><cachedir>$work/font-cache</cachedir></fontconfig>
CONF
FONTCONFIG_FILE="$work/fonts.conf" "$replay" --dir "$work/nofont" --keys "Enter Enter Z" \
  2>"$work/nofont.err" >/dev/null
[ "$(head -n1 "$work/nofont.err")" = \
  "komorebiya: no font found: the game's text cannot be drawn (install fonts-ipafont-gothic)" ] &&
  [ "$(grep -c '^message box ' "$work/nofont.err")" = 1 ] &&
  grep -q '^message box \[こもれびや\] No font was found' "$work/nofont.err" &&
  [ "$(grep -c 'Install the package fonts-ipafont-gothic' "$work/nofont.err")" = 1 ] ||
  fail "without fonts it said: $(cat "$work/nofont.err")"

# Our own X server for the game.
start_xvfb 1280 1024

play_game_in() {  # folder [env arguments]: a copy of the game there, its window focused
  start_game_in "$@"
  wait_for_game_window
  focus_game_window
}

end_game() {  # Escape, then the exit status must be 255
  xdotool key Escape
  expect_game_end Escape
}

# Presses keys written as the replay tool reads them (Z, Down*3, Enter...), one after another.
press() {
  local key name count
  for key in "$@"; do
    name=${key%%\**}
    count=1
    [ "$name" != "$key" ] && count=${key#*\*}
    case "$name" in
      Z | X) name=${name,,} ;;
      Enter) name=Return ;;
    esac
    for _ in $(seq "$count"); do xdotool key --delay 40 "$name"; done
  done
}

# Waits until the window shows something other than the picture in $1 (a key's frame was presented),
# or, with "same", the picture in $1 again.
wait_for_screen() {
  local picture=$1 after=$2 want=${3:-other} differing="no shot"
  for _ in $(seq 100); do
    if window_shot "$work/now.png"; then
      differing=$(differing_pixels "$picture" "$work/now.png")
      [ "$want" = other ] && [ "$differing" != 0 ] && return 0
      [ "$want" = same ] && [ "$differing" = 0 ] && return 0
    fi
    sleep 0.05
  done
  fail "the screen is not as expected after $after ($want; differing pixels: $differing)"
}

play_game_in "$work/game"
# The town, once drawn and still.
still_window_shot "$work/town.png"
press Down
wait_for_screen "$work/town.png" "Down in the town"
press Up
wait_for_screen "$work/town.png" "Down and Up in the town" same
# F1 shows the key help over the town; Z closes it and does nothing else: the town is back as it was.
press F1
wait_for_screen "$work/town.png" "F1 in the town"
press Z
wait_for_screen "$work/town.png" "Z closing the key help" same

# Every scene from the town, each row in turn, back to the town with X: the workshop (making, resting,
# talking), the trading post (buying, selling, the gamble), the tavern, the guild, the gathering hall
# (goods and auction), the records (saving and loading), days passing, full screen and back.
press Z Z Down Z Up*3 Z Z Down Z Up*4 Z Down*2 Z Z X*4
press Down Z Z Z Z Up*3 Z X Down Z Down*2 Z Z Z X*4 Up
press Down*2 Z Z Z Down Z X*4 Up*2
press Down*3 Z Z Z Z Z X*4 Up*3
press Down*4 Z Z Z Z X*4 Up*4
press Down*4 Z Down Z Z Up*3 Z Z X*4 Up*4
press Down*5 Z Z Z Z X*4 Up*5
press Down*5 Z Down Z Z Z X*4 Up*5
press Left*3 Enter Down Enter Up
end_game
[ -s "$work/game/Data/save100.txt" ] || fail "the records scene saved nothing: the keys did not all arrive"
[ ! -s "$game_log" ] || fail "quiet play wrote to standard error: $(head -c 2000 "$game_log")"

# Asked for, the debugger output is there.
play_game_in "$work/game2" KOMOREBIYA_DEBUG=1
press Z X
end_game
[ -s "$game_log" ] || fail "KOMOREBIYA_DEBUG=1 showed no debugger output"
echo "ok: quiet through every scene; one line each for no display, an unreachable one, missing files, no font; status 1 for a failed start; --help, --version"
