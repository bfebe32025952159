# Sourced by the test scripts: a work folder of their own, session_work, removed when the script exits,
# after every process listed in session_pids and the game (game_pid) are ended by their ids; and fail().
# Needs `set -euo pipefail`.

session_work=$(mktemp -d)
session_pids=()
game_pid=""

session_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  local i
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do kill "${session_pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$session_work"
}
trap session_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
