#!/usr/bin/env bash
# The game under Xvfb with a window manager: the same checks as without one, the full screen now made
# by the window manager. Argument 1: the build directory.
set -euo pipefail
exec bash "$(dirname "$0")/game_under_xvfb.sh" "${1:?usage: game_under_openbox.sh BUILD_DIR}" openbox
