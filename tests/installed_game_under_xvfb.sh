#!/usr/bin/env bash
# The game installed into a prefix of its own: the layout, the desktop entry and the AppStream metadata
# pass their validators, and the installed game, started from an unrelated folder on its own X server,
# draws the town from its installed data and saves into the user's data folder (XDG_DATA_HOME), never
# into its installation.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: installed_game_under_xvfb.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
source "$(dirname "$0")/../tools/own_x_server.sh"
source "$(dirname "$0")/support/installed_game.sh"
trap 'end_own_processes "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
for file in bin/komorebiya share/komorebiya/Data/tova_item.txt share/komorebiya/Data/tova_mix.txt \
  share/komorebiya/Data/TOVA_MainMenu.png share/komorebiya/Data/TOVA_Face.png \
  share/icons/hicolor/scalable/apps/komorebiya.svg share/icons/hicolor/48x48/apps/komorebiya.png \
  share/man/man6/komorebiya.6.gz share/doc/komorebiya/copyright; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
[ -z "$(find "$prefix/share/komorebiya" -name 'save*' -o -name 'komorebiya_*save*')" ] ||
  fail "saves were installed: $(find "$prefix/share/komorebiya" -name '*save*')"
desktop=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ -s "${desktop[0]}" ] && [ -s "${metainfo[0]}" ] || fail "no desktop entry or no AppStream metadata"
desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate"
appstreamcli validate --no-net "${metainfo[0]}" >"$work/appstream.log" || fail "appstreamcli: $(cat "$work/appstream.log")"
# The metadata names the desktop entry by its file name, and the entry names the installed icon.
grep -q "<launchable type=\"desktop-id\">$(basename "${desktop[0]}")</launchable>" "${metainfo[0]}" ||
  fail "the metadata does not launch $(basename "${desktop[0]}")"
grep -qx 'Icon=komorebiya' "${desktop[0]}" || fail "the desktop entry names another icon"
# Wayland compositors find a window's entry by its app id, which the game sets to komorebiya.
[ "$(basename "${desktop[0]}")" = komorebiya.desktop ] || fail "the desktop entry is not named by the app id"

# A user's data folder that cannot be made is one line for the player (here before the one for the
# missing display, which ends the game).
touch "$work/not-a-folder"
env -u DISPLAY -u WAYLAND_DISPLAY -u KOMOREBIYA_DEBUG XDG_DATA_HOME="$work/not-a-folder" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$prefix/bin/komorebiya" 2>"$work/no_folder.err" || true
[ "$(head -n1 "$work/no_folder.err")" = \
  "komorebiya: cannot make the folder for saves: $work/not-a-folder/komorebiya: Not a directory" ] ||
  fail "with no folder for saves it said: $(cat "$work/no_folder.err")"

expected_town "$build_dir/komorebiya-replay"
# The metadata's screenshot of the town is the town as the game draws it now.
[ "$(compare -metric AE assets/screenshots/town.png "$work/expected_town.png" null: 2>&1)" = 0 ] ||
  fail "assets/screenshots/town.png is out of date: assets/take_screenshots.sh takes it again"
start_own_x_server "$work" || fail "no X server"
play_copy "$prefix/bin/komorebiya" "$work/expected_town.png"
echo "ok: installed, validated, the town drawn from the installed data, the save in XDG_DATA_HOME"
