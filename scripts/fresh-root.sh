#!/usr/bin/env bash
# Runs the README's commands on a Debian 12 that has nothing installed by hand: a minimal root
# made once by debootstrap and kept pristine, copied anew for every run, with the committed HEAD
# cloned into it. What a developer installed on this machine cannot hide a missing install step.
#
#   scripts/fresh-root.sh "COMMAND" ...      e.g. scripts/fresh-root.sh "sh scripts/deps.sh && make test"
#
# Needs root (debootstrap, chroot, mounts); without it, says so and skips. The pristine root lives
# in $CRANESIM_FRESH_CACHE (default /var/cache/cranesim/bookworm-minbase, about 30 s to make), the
# run's copy in $CRANESIM_FRESH_ROOT (default /var/tmp/cranesim-fresh-root). Files named in
# $CRANESIM_FRESH_COPY (separated by spaces) are copied into the root's /srv, e.g. a built package.
set -eu
[ $# -gt 0 ] || { echo "usage: $0 \"COMMAND\" ..." >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root: skipped: making a Debian root needs root rights (CI runs this as root)"
  exit 0
fi
cache=${CRANESIM_FRESH_CACHE:-/var/cache/cranesim/bookworm-minbase}
root=${CRANESIM_FRESH_ROOT:-/var/tmp/cranesim-fresh-root}
project=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
command -v debootstrap >/dev/null || { echo "fresh-root: debootstrap is missing: run scripts/deps.sh"; exit 1; }

mounts=(proc sys dev dev/pts)
mountpoint -q /dev/shm && mounts+=(dev/shm)
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "$root/${mounts[i]}" 2>/dev/null && umount -l "$root/${mounts[i]}"
  done
  return 0
}
# Never delete through a bind mount of the host's /dev or /proc.
remove_root() {
  unmount_all
  if grep -q " $root/" /proc/mounts; then
    echo "fresh-root: $root still has mounts under it; not removing it" >&2
    exit 1
  fi
  rm -rf "$root"
}

if [ ! -x "$cache/bin/bash" ]; then
  mirror=$(grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1 | awk '{print $2}')
  [ -n "$mirror" ] || mirror=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | head -n1 | awk '{print $2}')
  [ -n "$mirror" ] || { echo "fresh-root: no Debian mirror in the apt sources"; exit 1; }
  echo "fresh-root: making a minimal Debian 12 root in $cache (once)"
  rm -rf "$cache.part"; mkdir -p "$(dirname "$cache")"
  debootstrap --variant=minbase bookworm "$cache.part" "$mirror" >"$cache.log" 2>&1 \
    || { echo "fresh-root: debootstrap failed: see $cache.log"; exit 1; }
  mv "$cache.part" "$cache"
fi

remove_root
cp -a "$cache" "$root"
trap remove_root EXIT
for m in "${mounts[@]}"; do mount --bind "/$m" "$root/$m"; done
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/srv"
git clone -q "$project" "$root/srv/project"
echo "fresh-root: $(git -C "$root/srv/project" log -1 --format='%h %s')"
for f in ${CRANESIM_FRESH_COPY:-}; do cp "$f" "$root/srv/"; done

status=0
for cmd in "$@"; do
  echo "== $cmd"
  start=$(date +%s)
  # A clean environment, as a new machine's login has: no DISPLAY, none of this shell's settings.
  env -i HOME=/root TERM=dumb LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    chroot "$root" /bin/bash -lc "cd /srv/project && $cmd" && rc=0 || rc=$?
  echo "== exit $rc after $(($(date +%s) - start)) s"
  [ "$rc" -eq 0 ] || status=$rc
done
exit $status
