#!/bin/sh
# Draws the README's screenshots: each scene of the list, offscreen (Mesa's surfaceless EGL), to
# docs/screenshots/<scene>.png. Builds nothing: give it a built cranesim.
#
#   scripts/screenshots.sh [BINARY]     (default build/cranesim)
#
# FRAMES (default 60) is how long a scene runs before the shot, so the physics settles and the
# cameras reach their place; SIZE (default 1280x720) the frame. A scene that fails to load is
# skipped with its reason; the exit status is 1 only when no shot was made.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-build/cranesim}
case $binary in /*) ;; *) binary=$PWD/$binary ;; esac
[ -x "$binary" ] || binary=$root/${1:-build/cranesim}
if [ ! -x "$binary" ]; then
  echo "screenshots: no cranesim at ${1:-build/cranesim}; build it first (make build)" >&2
  exit 2
fi
frames=${FRAMES:-60}
size=${SIZE:-1280x720}

# The game reads assets/ from the working directory; a fresh data directory keeps the player's
# settings and progress out of the pictures.
cd "$root" || exit 2
out=docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

made=0
failed=0
for scene in Giris "Level Selects" Controls 1 2 3 4 5 6 car-course serbest showroom; do
  rm -rf "$tmp/data"
  # Into the temporary directory first, so a failed run leaves no half-written picture.
  if "$binary" --offscreen --scene "$scene" --frames "$frames" --window "$size" --seed 1 \
    --data-dir "$tmp/data" --screenshot "$tmp/shot.png" >"$tmp/log" 2>&1 &&
    [ -s "$tmp/shot.png" ]; then
    mv "$tmp/shot.png" "$out/$scene.png"
    echo "made $out/$scene.png"
    made=$((made + 1))
  else
    why=$(grep -v 'no screenshot written' "$tmp/log" | head -n 3 | tr '\n' ' ')
    echo "skipped $scene: ${why:-exit status without a message}" >&2
    failed=$((failed + 1))
  fi
done
echo "$made made, $failed skipped"
[ "$made" -gt 0 ]
