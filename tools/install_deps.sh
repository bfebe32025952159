#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need, and nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libpng-dev zlib1g-dev
  libsdl2-dev libx11-dev libwayland-dev libdecor-0-plugin-1-cairo
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  nlohmann-json3-dev
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-xkb-utils xdotool wmctrl x11-utils imagemagick openbox weston libegl-mesa0 libgl1-mesa-dri
  desktop-file-utils appstream lintian
  clang libclang-rt-14-dev clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
