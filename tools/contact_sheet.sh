#!/usr/bin/env bash
# Composes the seven images of Data/ where the game places them into one contact sheet of four
# 800 by 600 screens, with sample black text on the kit's grid, so the pictures can be judged
# together: the town, the workshop's main menu (top box with the portrait and three lines, menu
# panel with its bar), the trading post's list (header, 13 rows of the item table, the bar) and a
# question with its pointer above the bottom box.
# Usage: tools/contact_sheet.sh [output.png]   (default /tmp/contact_sheet.png). Needs ImageMagick.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
out="${1:-/tmp/contact_sheet.png}"
font=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')
data=Data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

crop() { convert "$data/$1" -crop "$2" +repage "$tmp/$3.png"; }
crop TOVA_MainMenu.png 256x512+0+0 board
crop TOVA_MainMenu.png 256x512+256+0 labels
crop TOVA_MainMenuHilite.png 256x256+0+0 townbar
crop TOVA_ShopTop.png 512x256+0+0 boxleft
crop TOVA_ShopTop.png 512x256+0+256 boxright
crop TOVA_ShopLeft.png 512x512+0+0 list
crop TOVA_ShopMenu.png 256x256+0+0 menu
crop TOVA_ShopBar.png 512x32+0+0 listbar
crop TOVA_ShopBar.png 512x32+0+32 menubar
crop TOVA_Face.png 128x128+0+0 face

# Drawing operations are collected per screen in an array and run by one convert.
ops=()
place() { ops+=("$tmp/$1.png" -geometry "+$2+$3" -composite); }
label() { ops+=(-fill "${4:-black}" -gravity NorthWest -annotate "+$2+$3" "$1"); }
label_right() { ops+=(-fill "${4:-black}" -gravity NorthEast -annotate "+$((800 - $2))+$3" "$1"); }
# Black text from x wrapping before 750, one character cell of 24 pixels each.
message() {
  local text="$1" x="$2" y="$3" per=$(((750 - $2) / 24))
  while [ -n "$text" ]; do
    label "${text:0:per}" "$x" "$y"
    text="${text:per}"
    y=$((y + 25))
  done
}
top_box() { place boxleft 25 13; place boxright 400 13; }
bottom_box() { place boxleft 25 438; place boxright 400 438; }
screen() {
  convert -size 800x600 xc:'#8080FF' -font "$font" -pointsize 24 "${ops[@]}" "$tmp/$1.png"
  ops=()
}

# The item table's names and base prices, rows 1 to 13 (the trading post's first page).
mapfile -t rows < <(iconv -f UTF-16LE -t UTF-8 "$data/tova_item.txt" | sed -n '3,15p')

# 1. The town, cursor on the second row.
place board 0 0
place townbar 40 $((55 + 62))
place labels 0 0
label_right "1/15(1099) " 800 0 red
label_right "20000G " 800 20 red
screen town

# 2. The workshop: top box with portrait and three lines, menu panel with the bar on row 1.
top_box
place face 50 24
message "作る数を指定してください。" 186 25
label "3個（最大20個）" 186 75
label "360Ｇ（最大20000Ｇ）" 186 100
label "1日" 186 125
place menu 25 175
place menubar 25 $((200 + 25))
for i in 0 1 2 3; do label "$(echo 作る 休む 話す 出る | cut -d' ' -f$((i + 1)))" 50 $((200 + 25 * i)); done
screen workshop

# 3. The trading post's list with the bar on row 2 and its description in the top box.
top_box
IFS=$'\t' read -r -a cur <<< "${rows[2]}"
message "${cur[13]}" 50 25
place list 25 175
place listbar 25 $((225 + 25 * 2))
label "名前" 50 200
label_right "店舗" 270 200
label_right "保有" 350 200
label_right "値段" 500 200
for i in $(seq 0 12); do
  IFS=$'\t' read -r -a f <<< "${rows[$i]}"
  y=$((225 + 25 * i))
  label "${f[1]}" 50 "$y"
  label_right "${f[5]}" 270 "$y"
  label_right "0" 350 "$y"
  label_right "${f[3]}" 500 "$y"
done
screen list

# 4. A question with its pointer in the top box, and the bottom box with the portrait.
top_box
label "りんごジャムをどうしますか？" 50 25
place menubar 25 75
label "買う" 50 75
label "売る" 50 100
bottom_box
place face 50 449
message "フィオネお嬢様、工房のほうは順調です。" 186 450
screen talk

convert \( "$tmp/town.png" "$tmp/workshop.png" +append \) \( "$tmp/list.png" "$tmp/talk.png" +append \) -append "$out"
echo "$out"
