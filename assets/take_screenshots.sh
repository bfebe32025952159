#!/usr/bin/env bash
# Takes the screenshots of the AppStream metadata (assets/screenshots/) with the replay tool, from the
# shipped Data/ in a folder of its own. Argument 1: the build directory (build).
set -euo pipefail
cd "$(dirname "$0")/.."
replay="${1:-build}/komorebiya-replay"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name → keys from the start of a game
shoot() {
  rm -rf "${work:?}/Data"
  cp -r Data "$work/Data"
  "$replay" --dir "$work" --keys "$2" --shot "assets/screenshots/$1.png" >/dev/null
  echo "assets/screenshots/$1.png"
}
mkdir -p assets/screenshots
shoot town ""
shoot trading_post "Down Z Z Z"
