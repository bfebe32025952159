#!/usr/bin/env bash
# The long soak: $2 random keys in all through the whole game on the shipped content, split into $3
# shards that run side by side, each with seeds of its own. Prints each run's keys per second.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
keys=$2
shards=$3
per_run=$(( (keys + 2 * shards - 1) / (2 * shards) ))  # each shard runs two seeds
status=0
for shard in $(seq 1 "$shards"); do
  KOMOREBIYA_SOAK_KEYS=$per_run KOMOREBIYA_SOAK_SEED=$(( shard * 1000 )) \
    "$build_dir/komorebiya_tests" --gtest_filter='Tables/SoakTest.*/Shipped' > "$build_dir/soak-$shard.log" 2>&1 &
done
for job in $(jobs -p); do wait "$job" || status=1; done
grep -h 'keys/s' "$build_dir"/soak-*.log
grep -l 'FAILED' "$build_dir"/soak-*.log && status=1
exit $status
