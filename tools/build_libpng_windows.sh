#!/usr/bin/env bash
# Builds libpng as a static library for the Windows build, from Debian's own source package (with
# Debian's patches), into PREFIX (include/, lib/libpng16.a). Runs once: an existing PREFIX is kept.
# Usage: tools/build_libpng_windows.sh PREFIX TOOLCHAIN_FILE
set -euo pipefail
prefix=$1
toolchain=$2
[ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Downloads the .dsc, the upstream tarball and Debian's patches, unpacks and applies them.
(cd "$work" && apt-get source -qq libpng1.6 > apt-source.log 2>&1) ||
  { cat "$work/apt-source.log" >&2; echo "apt-get source libpng1.6 failed" >&2; exit 1; }
source_dir=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
[ -n "$source_dir" ] || { echo "no libpng source unpacked" >&2; exit 1; }

cmake -S "$source_dir" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=ON -Dld-version-script=OFF > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "${JOBS:-6}" > "$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" > /dev/null
echo "libpng $(basename "$source_dir") built into $prefix"
