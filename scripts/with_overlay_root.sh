#!/usr/bin/env bash
# Runs a command where the root file system is an overlay, as in a container
# or a live session: in a mount namespace of its own, an overlay whose lower
# layer is this machine's root (its upper layer on a memory file system)
# becomes the command's root, with /proc, /sys and /dev bound into it. The
# rest of the machine sees none of it, and it all goes as the command ends.
# TENVIK_TEST_OVERLAY_ROOT=1 tells the command where it runs.
#
#   scripts/with_overlay_root.sh COMMAND [ARGUMENT...]
#
# Exits 77 (CTest's "skipped") with a message naming what is missing where
# the machine cannot give that root (it needs root and unshare).
set -euo pipefail

if [[ "${1:-}" == "--inside" ]]; then
  shift
  layers=$1
  shift
  mount --make-rprivate /
  mount -t tmpfs -o mode=0700 tenvik-overlay-root "$layers"
  mkdir -p "$layers/upper" "$layers/work" "$layers/root"
  mount -t overlay overlay -o "lowerdir=/,upperdir=$layers/upper,workdir=$layers/work" "$layers/root"
  for bound in /proc /sys /dev; do
    mount --rbind "$bound" "$layers/root$bound"
  done
  cd "$layers/root"
  exec chroot "$layers/root" env TENVIK_TEST_OVERLAY_ROOT=1 "$@"
fi

missing=()
[[ $(id -u) -eq 0 ]] || missing+=("root")
for tool in unshare chroot; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: no overlay root can be made here: missing ${missing[*]}" >&2
  exit 77
fi
if ! grep -qw overlay /proc/filesystems && ! modprobe overlay 2>/dev/null; then
  echo "SKIPPED: no overlay root can be made here: missing the overlay file system" >&2
  exit 77
fi

layers=$(mktemp -d "${TMPDIR:-/tmp}/tenvik-overlay-root.XXXXXX")
trap 'rmdir "$layers" 2>/dev/null || true' EXIT
status=0
unshare --mount --propagation private -- bash "$0" --inside "$layers" "$@" || status=$?
exit "$status"
