#!/usr/bin/env bash
# The shipped tables in Data/ are the ones assets/make_tables.py writes from its readable lists, and the
# economy check of those lists passes.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 assets/make_tables.py --out "$out" > /dev/null
for f in tova_item.txt tova_mix.txt; do
  if ! cmp -s "$out/$f" "Data/$f"; then
    echo "Data/$f differs from what assets/make_tables.py writes: run it and commit the result" >&2
    exit 1
  fi
done
(cd assets && python3 economy_check.py > /dev/null)
echo "shipped tables are current"
