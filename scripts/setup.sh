#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when all of them are present; otherwise runs apt-get update once
# and installs only what is missing, without asking anything.
# bindfs lets the tests mount a FUSE file system, where leases hold no
# writer and attributes come through a cache; ntfs-3g (with mkntfs) an NTFS
# drive on a loop image, a FUSE file system that swaps no names, and
# e2fsprogs an ext4 image, to browse each kind of file system a user meets;
# sshfs a folder through SFTP, served by OpenSSH's sftp-server (no SSH
# server is installed or started); fusefat and exfat-fuse a USB stick's
# FAT32 and exFAT (with mkfs.vfat from dosfstools and mkfs.exfat from
# exfatprogs), where the kernel has no driver of its own for them.
# The tests of what a screen reader hears run on X11 under Xvfb with a D-Bus
# session and the accessibility bus (scripts/with_accessibility_bus.sh); the
# tests of where the keyboard goes run under Xvfb with a real window manager
# (openbox, and again under icewm and fluxbox, whose focus rules differ),
# typing and switching windows with xdotool and reading the desktop's marks
# with xprop (x11-utils; scripts/with_window_manager.sh).
# The program reads X11's own events through libxcb.
# With --dev it also installs what developers use to look at the windows and
# to walk the program by keys as a reader hears it (scripts/capture_windows.sh,
# scripts/window_frames.sh, scripts/walk_first_replace.sh,
# scripts/keyboard_at_start.py): ImageMagick (import) and python3-pyatspi.
set -euo pipefail

packages=(
  build-essential cmake pkg-config libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libfontconfig-dev
  shared-mime-info fonts-liberation xdg-utils adwaita-icon-theme
  libxcb1-dev
  xvfb xauth dbus at-spi2-core openbox icewm fluxbox xdotool x11-utils
  bindfs ntfs-3g e2fsprogs sshfs openssh-sftp-server
  fusefat exfat-fuse dosfstools exfatprogs
)
if [[ "${1:-}" == "--dev" ]]; then
  packages+=(imagemagick python3-pyatspi)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq </dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
