#!/usr/bin/env bash
# Plays the first month of tools/first_month.keys through the replay tool and reports the date, the
# money and the month's sales at its end; the last frame (the town) goes to FILE.png.
# Usage: tools/first_month.sh [BUILD_DIR] [FILE.png]   (defaults: build, /tmp/first_month.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shot="${2:-/tmp/first_month.png}"
keys=$(grep -v '^#' tools/first_month.keys | tr '\n' ' ')
state=$(mktemp)
trap 'rm -f "$state"' EXIT
"$build/komorebiya-replay" --keys "$keys" --state "$state" --shot "$shot"
python3 - "$state" <<'PY'
import json, sys
player = json.load(open(sys.argv[1]))["player"]
print(f"month {player['month']} day {player['day']}: {player['money']} G, "
      f"sold {player['salesThisMonth']} G this month")
PY
echo "last frame: $shot"
