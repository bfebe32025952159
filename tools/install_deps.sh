#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need, and nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libpng-dev zlib1g-dev
  libsdl2-dev libx11-dev libxext-dev libwayland-dev libdecor-0-plugin-1-cairo
  # the protocol descriptions the benchmarks' reference Wayland client is built from
  wayland-protocols
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  nlohmann-json3-dev
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-xkb-utils xdotool wmctrl x11-utils imagemagick openbox weston libegl-mesa0 libgl1-mesa-dri
  desktop-file-utils appstream lintian
  clang libclang-rt-14-dev clang-format clang-tidy
)
# The Windows build: the cross compiler, its zlib, Wine to run the programs with the preloader that
# keeps the addresses a Windows program needs free for it, the installer maker, the icon maker, and
# what fetches libpng's Debian source package (no mingw build of it is packaged).
windows_packages=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 wine64-preloader
  nsis icoutils
  dpkg-dev
)
packages+=("${windows_packages[@]}")

# apt-get source needs a deb-src entry for each archive the machine already installs from.
has_deb_src() {
  grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_deb_src() {
  local list=/etc/apt/sources.list.d/komorebiya-deb-src.sources
  local new
  new=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" >> "$new"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/komorebiya-deb-src.list
  fi
  mv "$new" "$list"
  chmod 644 "$list"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
need_sources=0
has_deb_src || need_sources=1
[ ${#missing[@]} -eq 0 ] && [ "$need_sources" -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ "$need_sources" -eq 1 ]; then
  echo "Adding the source entries of the archives in use"
  export -f add_deb_src
  $sudo bash -c add_deb_src
fi
$sudo apt-get update -qq
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
