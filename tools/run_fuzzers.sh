#!/usr/bin/env bash
# Runs every fuzz harness built in $1 for $2 seconds, all at once, each on a working copy of its seed
# corpus; with a third argument, only the harness of that subject (game, table_file, ...). A crash
# lands in fuzz/findings/<subject>/; once it is fixed, keep the file (renamed) in fuzz/crashes/<subject>/,
# so that the ordinary test build keeps running it. A harness's own libFuzzer flags, if it needs any,
# are in fuzz/flags/<subject>.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
seconds=$2
only=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
# The harnesses' scratch folders (every file the game writes) in memory where the machine has a
# memory file system: the whole-game harness saves and loads thousands of times a minute.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# The fonts' library keeps its configuration for the life of the process; that is no leak of ours.
export LSAN_OPTIONS=suppressions=$root/tools/leak_suppressions.txt

subjects=()
for harness in "$build_dir"/fuzz_*; do
  [ -x "$harness" ] || continue
  subject=$(basename "$harness"); subject=${subject#fuzz_}
  [ -n "$only" ] && [ "$subject" != "$only" ] && continue
  work="$root/fuzz/findings/$subject"
  mkdir -p "$work/corpus"
  cp -n "$root/fuzz/corpus/$subject/"* "$work/corpus/" 2>/dev/null || true
  flags=()
  [ -f "$root/fuzz/flags/$subject" ] && read -ra flags < "$root/fuzz/flags/$subject"
  echo "== $subject: ${seconds}s"
  (cd "$work" && "$harness" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" \
     "$work/corpus" "$root/fuzz/crashes/$subject" > "$work/log.txt" 2>&1; echo $? > "$work/status") &
  subjects+=("$subject")
done
wait

status=0
for subject in "${subjects[@]}"; do
  work="$root/fuzz/findings/$subject"
  if [ "$(cat "$work/status")" != 0 ]; then
    echo "$subject: FINDING, see $work"
    status=1
  fi
  echo "$subject: $(grep -E '^#[0-9]+.*DONE' "$work/log.txt" | tail -1)"
done
exit $status
