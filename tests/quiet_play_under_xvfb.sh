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
work=$(mktemp -d)
source "$source_dir/tools/own_x_server.sh"
trap 'end_own_processes "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

unset KOMOREBIYA_DEBUG
# In a sanitizer build the leak check stays off: the desktop libraries under SDL keep their session
# data for the life of the process (the game's own objects are checked by the shell tests).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# No display: one line, and the game ends.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$game" 2>"$work/no_display.err" || status=$?
[ "$status" -ne 0 ] || fail "the game ran without a display"
[ "$(cat "$work/no_display.err")" = \
  "komorebiya: cannot start the display: no X11 or Wayland display found (is DISPLAY set?)" ] ||
  fail "without a display it said: $(cat "$work/no_display.err")"

# A folder without Data/: one line per file the game cannot read, each once.
mkdir "$work/empty"
"$replay" --dir "$work/empty" --keys "Enter Enter Z" 2>"$work/empty.err" >/dev/null
for file in tova_item.txt tova_mix.txt TOVA_MainMenu.png TOVA_MainMenuHilite.png TOVA_ShopTop.png \
  TOVA_ShopLeft.png TOVA_ShopMenu.png TOVA_ShopBar.png TOVA_Face.png; do
  [ "$(grep -c "^komorebiya: cannot read .*Data/$file: No such file or directory$" "$work/empty.err")" = 1 ] ||
    fail "Data/$file missing, it said: $(cat "$work/empty.err")"
done
[ "$(wc -l <"$work/empty.err")" = 9 ] || fail "more than the missing files: $(cat "$work/empty.err")"

# Game folders with the shipped Data/, so that no save lands in the tree.
mkdir "$work/game" "$work/game2" "$work/nofont"
for folder in game game2 nofont; do cp -r "$source_dir/Data" "$work/$folder/Data"; done
rm -f "$work"/*/Data/save*.txt "$work"/*/Data/komorebiya_save.txt

# No font at all: one line, however often the text renderer is made again (Enter remakes it).
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$work/no-fonts</dir><cachedir>$work/font-cache</cachedir></fontconfig>
CONF
FONTCONFIG_FILE="$work/fonts.conf" "$replay" --dir "$work/nofont" --keys "Enter Enter Z" \
  2>"$work/nofont.err" >/dev/null
[ "$(cat "$work/nofont.err")" = \
  "komorebiya: no font found: the game's text cannot be drawn (install fonts-ipafont-gothic)" ] ||
  fail "without fonts it said: $(cat "$work/nofont.err")"

# Our own X server for the game.
start_own_x_server "$work" || fail "no X server"

start_game() {  # folder; the game's standard error goes to folder/stderr
  # A copy of the game as a build in folder (folder/build), so that it reads and writes folder/Data.
  mkdir -p "$1/build"
  cp "$game" "$1/build/komorebiya"
  (cd "$1" && exec "$1/build/komorebiya") 2>"$1/stderr" >/dev/null &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --class '^BrindlewoodGame$' | head -n1) ||
    fail "no game window appeared: $(cat "$1/stderr")"
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window cannot take the keyboard focus"
}

end_game() {  # Escape, then the exit status must be 255
  xdotool key Escape
  timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end after Escape"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 255 ] || fail "exit status $status after Escape"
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

shot() { import -window "$window" "$1" 2>/dev/null; }

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Waits until the window shows something other than the picture in $1 (a key's frame was presented),
# or, with "same", the picture in $1 again.
wait_for_screen() {
  local picture=$1 after=$2 want=${3:-other} differing="no shot"
  for _ in $(seq 100); do
    if shot "$work/now.png"; then
      differing=$(differing_pixels "$picture" "$work/now.png")
      [ "$want" = other ] && [ "$differing" != 0 ] && return 0
      [ "$want" = same ] && [ "$differing" = 0 ] && return 0
    fi
    sleep 0.05
  done
  fail "the screen is not as expected after $after ($want; differing pixels: $differing)"
}

start_game "$work/game"
# The town, once drawn and still.
for _ in $(seq 100); do
  shot "$work/town.png" && [ "$(convert "$work/town.png" -format %k info:)" -gt 100 ] 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
shot "$work/town.png"
press Down
wait_for_screen "$work/town.png" "Down in the town"
press Up
wait_for_screen "$work/town.png" "Down and Up in the town" same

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
[ ! -s "$work/game/stderr" ] || fail "quiet play wrote to standard error: $(head -c 2000 "$work/game/stderr")"

# Asked for, the debugger output is there.
KOMOREBIYA_DEBUG=1 start_game "$work/game2"
press Z X
end_game
[ -s "$work/game2/stderr" ] || fail "KOMOREBIYA_DEBUG=1 showed no debugger output"
echo "ok: quiet through every scene; one line each for no display, missing files, no font"
