#!/usr/bin/env bash
# A game quit by Escape in the middle of a month is back, whole, in the next run: the replay tool plays,
# presses Escape, and a second run in the same folder loads the autosave from the records row.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: autosave_on_escape.sh BUILD_DIR}" && pwd)
replay="$build_dir/komorebiya-replay"
source "$(dirname "$0")/support/script_session.sh"
work=$session_work

mkdir -p "$work/game/Data"
cp Data/tova_item.txt Data/tova_mix.txt Data/*.png "$work/game/Data/"

# Buy at the trading post, hire a party at the guild, let six days pass; then Escape, which ends the
# game at once: the keys after it are never pressed.
"$replay" --dir "$work/game" --keys "Down Z Z Z Z Up*3 Z X X X X Down*2 Z Z Z Z Z X X Left*6 Escape Left*3" \
  --state "$work/quit.json" 2>"$work/quit.err" || fail "the first run failed: $(cat "$work/quit.err")"
grep -q 'the game quit; the keys after it were not pressed' "$work/quit.err" || fail "Escape did not end the game"
[ -f "$work/game/Data/komorebiya_autosave.txt" ] || fail "Escape wrote no autosave"
[ ! -e "$work/game/Data/komorebiya_save.txt" ] || fail "the player's own save was written"

# The records row's load list: the autosave is the second entry.
"$replay" --dir "$work/game" --keys "Down*5 Z Down Z" --state "$work/list.json" --shot "$work/list.png" ||
  fail "the listing run failed"
"$replay" --dir "$work/game" --keys "Down*5 Z Down Z Down Z" --state "$work/loaded.json" ||
  fail "the loading run failed"

python3 - "$work/quit.json" "$work/list.json" "$work/loaded.json" <<'CHECK' || fail "the autosave did not bring the game back"
import json, sys
quit, listing, loaded = (json.load(open(path)) for path in sys.argv[1:])
entry = listing["saveLoad"].get("autosave")
want = {"slot": "Saved", "month": quit["player"]["month"], "day": quit["player"]["day"],
        "money": quit["player"]["money"]}
assert entry == want, f"load list entry {entry}, want {want}"
assert quit["player"]["day"] not in (1, 15), "the game did not get into the month"
assert loaded["saveLoad"]["message"] == "ロードしました。", loaded["saveLoad"]["message"]
for part in ("player", "items", "randomState"):
    assert loaded[part] == quit[part], f"{part} differs after loading the autosave"
CHECK
echo "ok: Escape's autosave loads back the game as it was"
