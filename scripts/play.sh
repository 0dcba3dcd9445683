#!/bin/sh
# Starts the game from a build folder: the window with sound when there is a display; without
# one the program says so on one line and runs headless.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
# With a display the game opens on the main menu in a window; without one the demo plays
# headless (menu, level selection, level "1" finished), printing its progress.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/cranesim" --headless --play assets/plays/demo.yaml
fi
exec "$build/cranesim"
