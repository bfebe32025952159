#!/usr/bin/env bash
# The replay tool as a user runs it: its files, its exit statuses and its messages.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: replay_tool.sh BUILD_DIR}" && pwd)
replay="$build_dir/komorebiya-replay"
source "$(dirname "$0")/support/script_session.sh"
work=$session_work

# A run in an empty game folder, with every output asked for by a relative path.
mkdir "$work/game" "$work/out"
(cd "$work/out" && "$replay" --dir "$work/game" --keys "Down*2 F1 Z lose Up" --shot s.png --debug d.txt \
  --state st.json) || fail "a plain run failed"
[ "$(identify -format '%wx%h' "$work/out/s.png")" = "800x600" ] || fail "the shot is not 800x600"
grep -q '"townCursor": 1' "$work/out/st.json" || fail "state: $(head -c 300 "$work/out/st.json")"
[ "$(grep -c '^Lost And Found$' "$work/out/d.txt")" = "1" ] || fail "debug output: $(cat "$work/out/d.txt")"
grep -qx 'x' "$work/out/d.txt" || fail "F1 line missing from the debug output"

# Mistakes get a message naming them and a non-zero status.
expect_refusal() {
  local expected=$1
  shift
  local status=0
  "$replay" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" -ne 0 ] || fail "'$*' was accepted"
  grep -qF -- "$expected" "$work/stderr" || fail "'$*' said: $(cat "$work/stderr")"
}
expect_refusal "unknown key name 'Jump'" --keys "Z Jump"
expect_refusal "unknown option '--colour'" --colour red
expect_refusal "'--shot' needs a value" --shot
expect_refusal "bad press count in 'Down*x'" --keys "Down*x"
expect_refusal "cannot enter $work/missing" --dir "$work/missing"

"$replay" --help | grep -q -- '--keys' || fail "--help does not describe --keys"
echo "ok: replay tool files, statuses and messages"
