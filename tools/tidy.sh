#!/usr/bin/env bash
# The checks of .clang-tidy over every source file of the tree that BUILD_DIR compiles (its
# compile_commands.json); exit 1 with the findings when there is any. `make test` runs it on build/.
#   tools/tidy.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: tools/tidy.sh BUILD_DIR}
folders="app|bench|commerce|device|fuzz|game|input|os|parties|player|render|tests|text|tools|ui|window|workshop"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build_dir" -j "$(nproc)" -quiet "$(pwd)/($folders)/" >"$log" 2>&1 || true
if grep -qE '(warning|error):' "$log"; then
  grep -E '(warning|error):' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
  echo "clang-tidy has findings (above); fix them, or say in a NOLINT comment why the code is right" >&2
  exit 1
fi
echo "clang-tidy: no findings"
