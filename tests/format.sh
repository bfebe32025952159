#!/usr/bin/env bash
# Every C++ file of the tree is laid out as .clang-format says (clang-format 14, Debian 12's): the list
# of the files that are not, and `clang-format -i FILE` puts each right.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format is not installed (tools/install_deps.sh installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o -path './.git' -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
existing=()
for file in "${files[@]}"; do
  [ -f "$file" ] && existing+=("$file")  # a removed file not yet committed is skipped
done
# One run over every file; each complaint begins with the file's name.
mapfile -t unformatted < <("$format" --dry-run -Werror "${existing[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "not formatted as .clang-format says (run clang-format -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#existing[@]} files formatted"
