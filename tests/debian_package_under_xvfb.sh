#!/usr/bin/env bash
# The Debian package: built with CPack into a folder of its own, lintian finds no error in it, it
# depends on the libraries the game links and on the font the text is drawn in, and the game unpacked
# from it (dpkg-deb -x) runs from an unrelated folder on its own X server and saves into XDG_DATA_HOME.
# Argument 1: the build directory.
set -euo pipefail

build_dir=$(cd "${1:?usage: debian_package_under_xvfb.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/support/installed_game.sh"

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/package/komorebiya_*.deb)
deb=${debs[0]}
[ -s "$deb" ] || fail "no .deb: $(cat "$work/cpack.log")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-ipafont-gothic libdecor-0-plugin-1-cairo libsdl2-2.0-0 libx11-6 libfreetype6 libfontconfig1 \
  libpng16-16 libc6; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends has no $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"

# Exit status 1 is lintian's for tags found; anything above is a run that failed.
lintian_status=0
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
[ "$lintian_status" -le 1 ] || fail "lintian did not run: $(cat "$work/lintian.log")"
! grep -q '^E: ' "$work/lintian.log" || fail "lintian: $(grep '^E: ' "$work/lintian.log")"

dpkg-deb -x "$deb" "$work/root"
[ -x "$work/root/usr/games/komorebiya" ] || fail "no usr/games/komorebiya in the package"

expected_town "$build_dir/komorebiya-replay"
start_xvfb 1280 1024
play_copy "$work/root/usr/games/komorebiya" "$work/expected_town.png"
echo "ok: package built, lintian without errors, the unpacked game plays and saves into XDG_DATA_HOME"
