#!/usr/bin/env bash
# The layers stay layers: the kit and the scenes' logic compile without any platform/ header, each
# folder's library links the libraries of every folder its code includes, the library graph has no
# cycle, and SDL2, FreeType and fontconfig are linked into platform alone.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# 1. No platform/ header reaches the kit, player/ or the scenes' logic. The drawing files (*_render.cpp)
# may, as may the table file reader, which opens files through the platform's path conversion.
readers="workshop/table_file.cpp"
for source in ui/kit.h player/* commerce/* parties/* workshop/*; do
  case "$source" in
    *_test.cpp | *fixture*.h | *_render.cpp) continue ;;
  esac
  [[ " $readers " == *" $source "* ]] && continue
  leaked=$(${CXX:-g++} -std=c++20 -I. -MM -x c++ "$source" | tr ' \\' '\n\n' | grep '^platform/' || true)
  if [ -n "$leaked" ]; then
    echo "$source reaches $(echo $leaked)" >&2
    failed=1
  fi
done

# 2. The library graph, as CMake sees it, from a scratch configuration of this tree.
cmake -S . -B "$scratch/build" --graphviz="$scratch/graph/deps.dot" > "$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log" >&2; exit 1; }
python3 - "$scratch/graph/deps.dot" <<'PY' || failed=1
import glob, re, sys

text = open(sys.argv[1]).read()
names = dict(re.findall(r'^\s*"(node\d+)" \[ label = "([^"]+)"', text, re.M))
links = {name: set() for name in names.values()}
for source, target in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"', text, re.M):
    # The test program's edge to itself is its test discovery, which runs it once it is built.
    if source != target:
        links[names[source]].add(names[target])
ok = True

# Each folder is one library.
libraries = {folder: f"komorebiya_{folder}" for folder in
             ["player", "platform", "render", "ui", "workshop", "commerce", "parties", "game", "app"]}
libraries["tools/replay"] = "komorebiya_replay_lib"
for folder, library in libraries.items():
    if library not in links:
        print(f"{folder}/ has no library {library}", file=sys.stderr)
        ok = False

# No cycle: a depth-first walk that meets a target still on its path has found one.
state = {}
def walk(target, path):
    global ok
    state[target] = "open"
    for linked in sorted(links[target]):
        if state.get(linked) == "open":
            print("cycle: " + " -> ".join(path + [target, linked]), file=sys.stderr)
            ok = False
        elif linked not in state:
            walk(linked, path + [target])
    state[target] = "done"
for target in sorted(links):
    if target not in state:
        walk(target, [])

# The system's window, font and font-finding libraries belong to platform. The test program drives
# the SDL backend with SDL events and the benchmarks time SDL's own renderer, so those two tools may
# link SDL2 itself.
allowed = {"PkgConfig::SDL2": {"komorebiya_platform", "komorebiya_tests", "komorebiya_bench"},
           "PkgConfig::FREETYPE": {"komorebiya_platform"},
           "PkgConfig::FONTCONFIG": {"komorebiya_platform"}}
for system_library, users in allowed.items():
    for target, linked in links.items():
        if system_library in linked and target not in users:
            print(f"{target} links {system_library}", file=sys.stderr)
            ok = False

# Every folder a library's code includes is one the library links, directly or through another.
def reachable(target):
    seen, todo = set(), [target]
    while todo:
        for linked in links.get(todo.pop(), ()):
            if linked not in seen:
                seen.add(linked)
                todo.append(linked)
    return seen
for folder, library in libraries.items():
    linked = reachable(library) | {library}
    for path in sorted(glob.glob(f"{folder}/*.h") + glob.glob(f"{folder}/*.cpp")):
        if path.endswith("_test.cpp") or "fixture" in path:
            continue
        for included in re.findall(r'^#include "([^"]+)"', open(path).read(), re.M):
            included_folder = included.rsplit("/", 1)[0]
            if included_folder != folder and libraries.get(included_folder) not in linked:
                print(f"{path} includes {included}, but {library} does not link "
                      f"{libraries.get(included_folder, included_folder + '/ (no library)')}", file=sys.stderr)
                ok = False
sys.exit(0 if ok else 1)
PY

if [ "$failed" -ne 0 ]; then
  echo "the layers leak (see above)" >&2
  exit 1
fi
echo "every layer uses only the layers below it"
