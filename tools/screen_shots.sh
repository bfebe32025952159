#!/usr/bin/env bash
# Takes a screenshot, the state and the debug output of every screen of the game through the replay
# tool, so that a change to the device, the kit or a scene can prove that nothing on screen moved:
#   tools/screen_shots.sh take DIR [BUILD_DIR]      writes NAME.png, NAME.json and NAME.txt per screen
#                                                   (a Windows build folder's tool runs under Wine)
#   tools/screen_shots.sh compare BEFORE AFTER      lists every screen whose files differ; exit 1 if any
# Each screen starts a new game in a scratch folder holding a copy of the shipped files of Data/ (the
# tables and images, never a save left there by playing), so every run starts from the same game.
set -euo pipefail
cd "$(dirname "$0")/.."

# name|keys. Town rows: 工房, 交易所, 星見亭, 冒険者ギルド, 灰狐集会所, 記録.
screens() {
  cat <<'LIST'
town|
town_cursor_last|Up
town_day_passes|Left*5
town_month_passes|Left*16
workshop_menu|Z
workshop_recipe_list|Z Z
workshop_recipe_list_page2|Z Z Right
workshop_recipe_list_low|Z Z Down*9
workshop_count_entry|Z Z Down Z
workshop_count_more|Z Z Down Z Up*3
workshop_made|Z Z Down Z Up*3 Z
workshop_made_closed|Z Z Down Z Up*3 Z Z
workshop_shortage|Z Z Z
workshop_rest_entry|Z Down Z
workshop_rest_more|Z Down Z Up*4
workshop_rested|Z Down Z Up*4 Z
workshop_talk|Z Down*2 Z
workshop_talk_next|Z Down*2 Z Z
post_list|Down Z Z
post_list_page2|Down Z Z Right
post_list_cursor|Down Z Z Down*4
post_question|Down Z Z Z
post_buy_count|Down Z Z Z Z
post_buy_more|Down Z Z Z Z Up*3
post_bought|Down Z Z Z Z Up*3 Z
post_sell_question|Down Z Z Z Down Z
post_menu_row2|Down Z Down Z
post_gamble|Down Z Down*2 Z
post_gamble_play|Down Z Down*2 Z Z
post_gamble_result|Down Z Down*2 Z Z Z
post_gamble_again|Down Z Down*2 Z Z Z Z
tavern_menu|Down*2 Z
tavern_first|Down*2 Z Z
tavern_second|Down*2 Z Down Z
tavern_deeper|Down*2 Z Z Z
tavern_deeper2|Down*2 Z Z Z Z
guild_menu|Down*3 Z
guild_list|Down*3 Z Z
guild_list_cursor|Down*3 Z Z Down*3
guild_pick|Down*3 Z Z Z
guild_pick_yes|Down*3 Z Z Z Z
guild_pick_yes_more|Down*3 Z Z Z Z Z
guild_row2|Down*3 Z Down Z
hired_then_tavern|Down*3 Z Z Z Z Z X X Down*2 Z Z
hired_then_tavern_go|Down*3 Z Z Z Z Z X X Down*2 Z Z Z Z
hall_menu|Down*4 Z
hall_goods|Down*4 Z Z
hall_goods_pick|Down*4 Z Z Z
hall_goods_buy|Down*4 Z Z Z Z
hall_auction|Down*4 Z Down Z
hall_auction_bid|Down*4 Z Down Z Z
hall_auction_raise|Down*4 Z Down Z Z Up*3
hall_auction_done|Down*4 Z Down Z Z Up*3 Z
hall_auction_after|Down*4 Z Down Z Z Up*3 Z Z
records|Down*5 Z
records_save_list|Down*5 Z Z
records_saved|Down*5 Z Z Z
records_saved_closed|Down*5 Z Z Z Z
records_row2|Down*5 Z Down Z
records_row2_pick|Down*5 Z Down Z Z
records_save_then_load|Down*5 Z Z Z Z X Down Z Z Z
full_screen|Enter
full_screen_workshop|Enter Z Z
window_again|Enter Enter Down Z Z
lost_device|lose
lost_device_list|Z Z lose Down
lost_then_full_screen|lose Enter
first_month|@tools/first_month.keys
LIST
}

take() {
  local out="$1" build="${2:-build}"
  mkdir -p "$out"
  local scratch
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  local name keys count=0
  # A Windows build's tool runs under Wine, in the prefix of its build folder.
  local replay=("$build/komorebiya-replay")
  if [ -f "$build/komorebiya-replay.exe" ]; then
    replay=(bash tools/wine_run.sh "$(cd "$build" && pwd)/wine" "$build/komorebiya-replay.exe")
  fi
  while IFS='|' read -r name keys; do
    [[ "$keys" == @* ]] && keys=$(grep -v '^#' "${keys#@}" | tr '\n' ' ')
    rm -rf "${scratch:?}"/*
    mkdir "$scratch/Data"
    cp Data/*.png Data/tova_item.txt Data/tova_mix.txt "$scratch/Data/"
    "${replay[@]}" --dir "$scratch" --keys "$keys" --shot "$out/$name.png" \
      --state "$out/$name.json" --debug "$out/$name.txt"
    count=$((count + 1))
  done < <(screens)
  echo "$count screens in $out"
}

compare() {
  local before="$1" after="$2" name changed=0
  while IFS='|' read -r name _; do
    for ext in png json txt; do
      if ! cmp -s "$before/$name.$ext" "$after/$name.$ext"; then
        echo "differs: $name.$ext"
        changed=1
      fi
    done
  done < <(screens)
  [ "$changed" -eq 0 ] && echo "every screen, state and debug output is identical"
  return "$changed"
}

case "${1:-}" in
  take) take "${2:?output folder}" "${3:-build}" ;;
  compare) compare "${2:?before folder}" "${3:?after folder}" ;;
  *) sed -n '2,6p' "$0" >&2; exit 2 ;;
esac
