#!/usr/bin/env bash
# A Windows program started through tools/wine_run.sh starts wherever the kernel puts the heap of
# Wine's loader, even over the page Windows programs share with the system (0x7ffe0000): a start whose
# heap lies there ends at once, status 1 and no word, unless Wine's preloader took the page first.
# The kernel places it there by chance about once in six thousand starts; here a library preloaded
# into every process of the start grows any heap that begins below the page over it, and address
# randomisation is off, so that the loader's heap begins just above the loader, below the page.
# Usage: tests/windows/wine_starts_with_a_heap_over_the_shared_page.sh WINDOWS_BUILD_DIR ($WINEPREFIX)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "${1:?usage: wine_starts_with_a_heap_over_the_shared_page.sh WINDOWS_BUILD_DIR}" && pwd)
source "$repo/tests/support/script_session.sh"

cat > "$session_work/heap_over_shared_page.c" <<'C'
#include <stdint.h>
#include <unistd.h>

/* Runs before the program: a heap that begins below the shared page is grown over it. */
__attribute__((constructor)) static void grow_heap_over_shared_page(void) {
  const uintptr_t shared_page = 0x7ffe0000u;
  uintptr_t end = (uintptr_t)sbrk(0);
  if (end < shared_page) (void)sbrk((intptr_t)(shared_page + 0x10000u - end));
}
C
cc -shared -fPIC -o "$session_work/heap_over_shared_page.so" "$session_work/heap_over_shared_page.c"

status=0
LD_PRELOAD="$session_work/heap_over_shared_page.so" setarch -R \
  bash "$repo/tools/wine_run.sh" "$WINEPREFIX" "$build_dir/komorebiya_tests.exe" --gtest_list_tests \
  >"$session_work/out" 2>"$session_work/err" || status=$?
[ "$status" -eq 0 ] ||
  fail "the test program ended with status $status under a heap over the shared page: $(head -c 2000 "$session_work/err")"
grep -q '^  ' "$session_work/out" || fail "the test program listed no tests: $(head -c 2000 "$session_work/out")"
echo "ok: the program starts with the loader's heap over the shared page"
