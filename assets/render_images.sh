#!/usr/bin/env bash
# Renders the game's seven images from the hand-written SVG sources in assets/svg into Data/, and the
# desktop icon into assets/icon/.
# Needs rsvg-convert (librsvg2-bin), the rounded Japanese font of the town board
# (fonts-motoya-l-maruberi) and python3 for assets/fast_png.py, which stores each image so that it
# decodes fast; installs them when missing. The PNGs are committed, so building and
# playing the game needs none of this.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v rsvg-convert > /dev/null || need+=(librsvg2-bin)
fc-list | grep -q MotoyaLMaru || need+=(fonts-motoya-l-maruberi)
command -v python3 > /dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing ${need[*]} for the image sources"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# source file → image the game loads (cell layout in the source's comment)
render() {
  rsvg-convert --format=png "assets/svg/$1.svg" -o "Data/$2.png"
  python3 assets/fast_png.py "Data/$2.png"
}
mkdir -p Data
render town_menu TOVA_MainMenu
render town_highlight TOVA_MainMenuHilite
render message_box TOVA_ShopTop
render list_panel TOVA_ShopLeft
render menu_panel TOVA_ShopMenu
render highlight_bars TOVA_ShopBar
render portrait TOVA_Face

# The desktop icon, at the sizes the icon theme keeps beside the scalable one.
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --format=png -w "$size" -h "$size" assets/svg/icon.svg -o "assets/icon/komorebiya-$size.png"
  echo "assets/icon/komorebiya-$size.png"
done
