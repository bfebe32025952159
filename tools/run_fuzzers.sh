#!/usr/bin/env bash
# Runs every fuzz harness built in $1 for $2 seconds each, on a working copy of its seed corpus.
# A crash lands in fuzz/findings/<subject>/; keep it (renamed) in fuzz/crashes/<subject>/ once fixed,
# so that the ordinary test build keeps running it.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for harness in "$build_dir"/fuzz_*; do
  [ -x "$harness" ] || continue
  subject=$(basename "$harness"); subject=${subject#fuzz_}
  work="$root/fuzz/findings/$subject"
  mkdir -p "$work/corpus"
  cp -n "$root/fuzz/corpus/$subject/"* "$work/corpus/" 2>/dev/null || true
  echo "== $subject: ${seconds}s"
  if ! (cd "$work" && "$harness" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" \
          "$work/corpus" "$root/fuzz/crashes/$subject" > "$work/log.txt" 2>&1); then
    echo "   finding: see $work"
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: ' "$work/log.txt" | tail -3 || true
done
exit $status
