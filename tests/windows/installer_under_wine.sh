#!/usr/bin/env bash
# The Windows packages under Wine: the zip holds the game, its Data\ and the licences; the installer,
# run silently, puts exactly those into Program Files with the uninstaller and a Start menu entry;
# the installed copy plays, switches to full screen and back, saves and loads, keeping its saves in the
# user's local application data folder and writing nothing into Program Files; the uninstaller leaves no installed file and keeps the saves.
# (The installers' own exit status says little under Wine: the files are what is checked.)
# Usage: tests/windows/installer_under_wine.sh WINDOWS_BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: installer_under_wine.sh WINDOWS_BUILD_DIR}" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/tests/support/display_session.sh"
source "$repo/tests/support/wine_session.sh"

version=$(sed -n 's/^project(komorebiya VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
zip="$build_dir/komorebiya-$version-windows-x64.zip"
setup="$build_dir/komorebiya-$version-setup.exe"
[ -s "$zip" ] && [ -s "$setup" ] || fail "no packages in $build_dir (make windows-package)"

shipped="komorebiya.exe LICENSE LICENSE-CC-BY-4.0"
for file in tova_item.txt tova_mix.txt TOVA_MainMenu.png TOVA_MainMenuHilite.png TOVA_ShopTop.png \
  TOVA_ShopLeft.png TOVA_ShopMenu.png TOVA_ShopBar.png TOVA_Face.png; do
  shipped="$shipped Data/$file"
done
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' '); }
expected=$(echo "$shipped" | tr ' ' '\n' | sort | tr '\n' ' ')

# The zip: the game's folder, nothing else, and the game in it the one built.
mkdir "$session_work/unzipped"
(cd "$session_work/unzipped" && cmake -E tar xf "$zip")
[ "$(listing "$session_work/unzipped/komorebiya")" = "$expected" ] ||
  fail "the zip holds $(listing "$session_work/unzipped"), expected komorebiya/ with $expected"
cmp -s "$session_work/unzipped/komorebiya/komorebiya.exe" "$build_dir/komorebiya.exe" || fail "the zip's game is not the build's"

start_xvfb 1280 1024
start_wine_desktop
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/komorebiya"
menu_entry="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/こもれびや.lnk"
user_folder=$(find "$drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)/AppData/Local/komorebiya
# What an earlier run may have left goes first.
rm -rf "$installed" "$user_folder"
rm -f "$menu_entry"

bash "$repo/tools/wine_run.sh" "$WINEPREFIX" "$setup" /S >/dev/null 2>&1 || true
for _ in $(seq 100); do
  [ -f "$installed/uninstall.exe" ] && break
  sleep 0.1
done
[ "$(listing "$installed")" = "$(echo "$shipped uninstall.exe" | tr ' ' '\n' | sort | tr '\n' ' ')" ] ||
  fail "installed: $(listing "$installed" 2>/dev/null); expected $expected uninstall.exe"
[ -f "$menu_entry" ] || fail "no Start menu entry"
cmp -s "$installed/komorebiya.exe" "$build_dir/komorebiya.exe" || fail "the installed game is not the build's"

# The installed copy plays; its autosave goes into the user's folder, nothing into Program Files.
before=$(listing "$installed")
start_windows_game "$installed"
wait_for_windows_game
expect_window_shows "$installed" "" "the town of the installed copy"
wait_for_size 800 600
created=$(position)
focus_game_window
xdotool key Return
wait_for_size 1280 1024
[ "$(position)" = "0,0" ] || fail "the installed copy's full screen window is at $(position)"
xdotool key Return
wait_for_size 800 600
wait_for_position "$created"
# A save through the records row, then a day more, so that the quit has play to keep.
press Down Down Down Down Down z z z x x Left
xdotool key Escape
expect_game_end "Escape in the installed copy"
[ -s "$user_folder/Data/komorebiya_save.txt" ] || fail "no save in $user_folder/Data"
[ -s "$user_folder/Data/komorebiya_autosave.txt" ] || fail "no autosave in $user_folder/Data"
[ "$(listing "$installed")" = "$before" ] || fail "the installed copy wrote into Program Files: $(listing "$installed")"
# The next run of the installed copy loads the save from the user's folder.
start_windows_game "$installed"
wait_for_windows_game
focus_game_window
press Down Down Down Down Down z Down z z x
# What the replay tool draws after the same keys from the installed tables and the player's saves.
mkdir -p "$session_work/played/Data"
cp "$installed"/Data/* "$user_folder"/Data/*.txt "$session_work/played/Data/"
expect_window_shows "$session_work/played" "Down*5 Z Down Z Z X" "the town after the installed copy's load"
replay_state "$session_work/played" "Down*5 Z Down Z Z X" > "$session_work/loaded.json"
grep -q '"day": 16' "$session_work/loaded.json" ||
  fail "the load did not bring back the saved day: $(grep -o '"day": [0-9]*' "$session_work/loaded.json" | head -n1)"
xdotool key Escape
expect_game_end "Escape after the load in the installed copy"
[ "$(listing "$installed")" = "$before" ] || fail "the installed copy wrote into Program Files: $(listing "$installed")"

# The uninstaller runs from a copy of its own and returns at once: its work is waited for.
bash "$repo/tools/wine_run.sh" "$WINEPREFIX" "$installed/uninstall.exe" /S >/dev/null 2>&1 || true
for _ in $(seq 200); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "left after the uninstaller: $(listing "$installed")"
[ ! -e "$menu_entry" ] || fail "the Start menu entry is left"
[ -s "$user_folder/Data/komorebiya_autosave.txt" ] || fail "the uninstaller took the player's saves"
rm -rf "$user_folder"
echo "ok: the zip, the silent install, the installed copy played, the uninstall leaving the saves"
