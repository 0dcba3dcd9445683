#!/bin/sh
# Installs the built .deb with apt on a fresh Debian 12 root (scripts/fresh-root.sh), so the
# dependencies it declares are all it gets, then starts the installed game headless on level 1
# from a folder of its own: it must find its assets from its install prefix and keep the
# player's data in the XDG data folder.
#
#   scripts/package-test.sh BUILD_DIR      (after `make package`)
set -eu
build=$1
deb=$(ls "$build"/cranesim_*.deb | tail -n1)
[ -f "$deb" ] || { echo "package-test: no cranesim_*.deb in $build: run make package" >&2; exit 1; }
CRANESIM_FRESH_COPY=$(readlink -f "$deb") exec "$(dirname "$0")/fresh-root.sh" '
set -e
cd /srv
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./cranesim_*.deb >/dev/null
mkdir -p /tmp/elsewhere && cd /tmp/elsewhere
/usr/games/cranesim --headless --scene 1 --frames 120
test -s "$HOME/.local/share/cranesim/cranesim.log"
XDG_DATA_HOME=/tmp/xdg /usr/games/cranesim --headless --scene 1 --frames 1
test -s /tmp/xdg/cranesim/cranesim.log
[ -z "$(ls -A /tmp/elsewhere)" ] || { echo "files left in the working folder:"; ls -A; exit 1; }
/usr/games/cranesim --headless --play /usr/share/games/cranesim/assets/plays/level-1.yaml
/usr/games/cranesim --assets /nowhere --headless --scene 1 --frames 1 && exit 1
echo "package-test: installed, started from /tmp/elsewhere, data in the XDG folder"
'
