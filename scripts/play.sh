#!/bin/sh
# Starts the game from a build folder. Until the game's own content exists this plays the sample
# scene headless and exits with the play's status.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
exec "$build/cranesim" --headless --play assets/plays/sample.yaml
