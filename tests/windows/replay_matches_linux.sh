#!/usr/bin/env bash
# The same game on both systems: the Windows replay tool, under Wine, replays every screen of
# tools/screen_shots.sh (the first month and a device loss among them); its state dumps and debugger
# output equal the Linux tool's byte for byte, and its frames are the Linux frames wherever no text is
# drawn (the text is drawn by GDI there, by FreeType here).
# Usage: tests/windows/replay_matches_linux.sh WINDOWS_BUILD_DIR (the Linux build: $KOMOREBIYA_LINUX_BUILD)
set -euo pipefail
cd "$(dirname "$0")/../.."
windows_build=$1
linux_build=${KOMOREBIYA_LINUX_BUILD:-build}
[ -x "$linux_build/komorebiya-replay" ] || { echo "no Linux replay tool in $linux_build" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bash tools/screen_shots.sh take "$scratch/linux" "$linux_build" > /dev/null
bash tools/screen_shots.sh take "$scratch/windows" "$windows_build" > /dev/null

failed=0
count=0
for state in "$scratch"/linux/*.json; do
  name=$(basename "$state" .json)
  count=$((count + 1))
  for ext in json txt; do
    if ! cmp -s "$scratch/linux/$name.$ext" "$scratch/windows/$name.$ext"; then
      echo "$name.$ext differs between Linux and Windows" >&2
      diff <(head -c 2000 "$scratch/linux/$name.$ext") <(head -c 2000 "$scratch/windows/$name.$ext") | head -20 >&2 || true
      failed=1
    fi
  done
done
[ "$count" -gt 0 ] || { echo "no screens were taken" >&2; exit 1; }

# The frames, a few at a time.
checker=$PWD/tests/windows/frames_outside_text.py
outside=$(cd "$scratch/linux" && ls ./*.png | xargs -P 3 -I{} sh -c \
  'python3 "$0" "{}" "../windows/{}" > "{}.check" || echo "{}: $(cat "{}.check")"' "$checker")
if [ -n "$outside" ]; then
  echo "$outside" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "$count screens: states and debugger output identical, frames identical outside the text"
exit "$failed"
