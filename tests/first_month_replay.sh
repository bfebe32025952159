#!/usr/bin/env bash
# The first-month key script, played by the replay tool on the shipped content, ends on the 30th of
# month 1 with the money the economy check predicts (20000 G, plus the simple month's gain).
set -euo pipefail
build="${1:?build directory}"
cd "$(dirname "$0")/.."
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
report=$(bash tools/first_month.sh "$build" "$shot")
echo "$report"
grep -q "^month 1 day 30: 21129 G, sold 4010 G this month$" <<< "$report"
# The last frame is the town: the board at the top left, the clear colour to its right.
board=$(convert "$shot" -format '%[pixel:p{128,300}]' info:)
beside=$(convert "$shot" -format '%[pixel:p{500,300}]' info:)
echo "board pixel $board, beside it $beside"
[ "$beside" = "srgb(128,128,255)" ] && [ "$board" != "$beside" ]
