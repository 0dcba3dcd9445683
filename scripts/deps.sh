#!/bin/sh
# Installs everything the build and the tests need, make included (a fresh Debian 12 has none).
# Safe to run again.
set -eu
PKGS="make cmake ninja-build g++ pkg-config libbullet-dev libglfw3-dev libepoxy-dev libglm-dev \
libimgui-dev libstb-dev libopenal-dev libfreetype-dev fonts-dejavu-core libyaml-cpp-dev \
libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri libegl1 libegl-dev \
libgl-dev libtinygltf-dev sox python3 clang-format xdotool imagemagick debootstrap \
libmosquitto-dev mosquitto mosquitto-clients clang-16 libclang-rt-16-dev dpkg-dev file"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
