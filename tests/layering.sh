#!/usr/bin/env bash
# The layers stay layers. From a scratch configuration of this tree, CMake gives the libraries in the
# order CMakeLists.txt declares them, bottom first (layers.txt), and the links between them (its
# graphviz output). Then:
#   - every link runs down the order: a library links only libraries declared before it;
#   - every folder a library's code includes is one the library links, directly or through another;
#   - each outside library that speaks to the system (SDL2, X11 and Wayland, FreeType and fontconfig) is linked
#     and included by the one backend folder that uses it, and by the test and benchmark programs;
#   - the kit and the scenes' logic include nothing from the device, the text raster or the window
#     system (their drawing files, *_render.cpp, may).
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# The kit and the scenes' logic.
for source in ui/kit.h player/* commerce/* parties/* workshop/*; do
  case "$source" in
    *_test.cpp | *fixture*.h | *_render.cpp) continue ;;
  esac
  leaked=$(${CXX:-g++} -std=c++20 -I. -MM -x c++ "$source" | tr ' \\' '\n\n' |
    grep -E '^(device|text|window)/' || true)
  if [ -n "$leaked" ]; then
    echo "$source reaches $(echo $leaked)" >&2
    failed=1
  fi
done

cmake -S . -B "$scratch/build" --graphviz="$scratch/graph/deps.dot" > "$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log" >&2; exit 1; }
python3 - "$scratch/graph/deps.dot" "$scratch/build/layers.txt" <<'PY' || failed=1
import glob, os, re, subprocess, sys

text = open(sys.argv[1]).read()
names = dict(re.findall(r'^\s*"(node\d+)" \[ label = "([^"]+)"', text, re.M))
links = {name: set() for name in names.values()}
for source, target in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"', text, re.M):
    # The test program's edge to itself is its test discovery, which runs it once it is built.
    if source != target:
        links[names[source]].add(names[target])
layers = [line.split() for line in open(sys.argv[2]) if line.strip()]
libraries = {folder: library for folder, library in layers}
order = {library: index for index, (_, library) in enumerate(layers)}
ok = True

# The tree's own sources: build folders (a Windows one holds a Wine prefix, whose drive Z: is the whole
# file system) are never walked.
def sources():
    found = []
    for top in sorted(os.listdir(".")):
        if top.startswith(("build", ".")) or not os.path.isdir(top):
            continue
        for folder, subfolders, files in os.walk(top):
            subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
            found += [os.path.join(folder, f) for f in files if f.endswith((".cpp", ".h"))]
    return sorted(found)

# Every folder with code of its own is one library.
for path in sources():
    folder = path.rsplit("/", 1)[0]
    top = folder.split("/")[0]
    if top.startswith("build") or top in ("tests", "bench", "fuzz", "assets"):
        continue
    if folder not in libraries and not path.endswith(("_test.cpp", "main.cpp")) and "fixture" not in path:
        print(f"{path}: its folder {folder}/ is no library of CMakeLists.txt", file=sys.stderr)
        ok = False
        libraries[folder] = None

# Every link between the folders' libraries runs down the order.
for library, linked in sorted(links.items()):
    if library not in order:
        continue
    for target in sorted(linked):
        if target in order and order[target] >= order[library]:
            print(f"{library} links {target}, which lies above it", file=sys.stderr)
            ok = False

# Outside libraries that speak to the system: the backend folder that uses each, and the programs
# that may link them too (the test program drives the SDL backend with SDL events and reads back what
# an X server shows; the benchmarks time SDL's own renderer, and their reference clients are an X client
# and a Wayland client of their own).
backends = {"PkgConfig::SDL2": ("window/sdl", {"komorebiya_tests", "komorebiya_bench"}),
            "PkgConfig::X11": ("window/sdl", {"komorebiya_tests", "komorebiya-x11-reference"}),
            "PkgConfig::WAYLAND_CLIENT": ("window/sdl", {"komorebiya-wayland-reference"}),
            "PkgConfig::FREETYPE": ("text/freetype", set()),
            "PkgConfig::FONTCONFIG": ("text/freetype", set())}
headers = {"window/sdl": r"<(SDL2/|X11/|wayland-)", "text/freetype": r"<(ft2build\.h|freetype/|fontconfig/)|FT_[A-Z_]+_H"}
for system_library, (folder, programs) in backends.items():
    for target, linked in links.items():
        if system_library in linked and target != libraries[folder] and target not in programs:
            print(f"{target} links {system_library}, which belongs to {folder}/", file=sys.stderr)
            ok = False
for path in sources():
    if path.split("/")[0].startswith("build") or path.endswith("_test.cpp") or path.startswith(("tests/", "bench/", "fuzz/")):
        continue
    source = open(path, encoding="utf-8").read()
    for folder, pattern in headers.items():
        if not path.startswith(folder + "/") and re.search(r"^#include\s+(" + pattern + ")", source, re.M):
            print(f"{path} includes a header that only {folder}/ may include", file=sys.stderr)
            ok = False

# The system's own headers of Windows stay in its backend folders.
windows_folders = ("os/windows/", "text/gdi/", "window/win32/")
for path in sources():
    if path.startswith(windows_folders):
        continue
    if re.search(r"^#include\s+<(windows|winbase|winuser|wingdi|xinput|shlobj|knownfolders|mmsystem)\.h>",
                 open(path, encoding="utf-8").read(), re.M):
        print(f"{path} includes a Windows header, which only {', '.join(windows_folders)} may include",
              file=sys.stderr)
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
    # A backend of the other system (window/win32 here) is not configured, and so not in the graph.
    if library is None or library not in links:
        continue
    linked = reachable(library) | {library}
    for path in sorted(glob.glob(f"{folder}/*.h") + glob.glob(f"{folder}/*.cpp")):
        if path.endswith("_test.cpp") or "fixture" in path:
            continue
        for included in re.findall(r'^#include "([^"]+)"', open(path, encoding="utf-8").read(), re.M):
            included_folder = included.rsplit("/", 1)[0]
            if included_folder != folder and libraries.get(included_folder) not in linked:
                print(f"{path} includes {included}, but {library} does not link "
                      f"{libraries.get(included_folder) or included_folder + '/ (no library)'}", file=sys.stderr)
                ok = False
sys.exit(0 if ok else 1)
PY

if [ "$failed" -ne 0 ]; then
  echo "the layers leak (see above)" >&2
  exit 1
fi
echo "every layer uses only the layers below it"
