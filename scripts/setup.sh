#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when all of them are present; otherwise runs apt-get update once
# and installs only what is missing, without asking anything.
# With --dev it also installs what developers use to look at the windows:
# Xvfb (xvfb-run), ImageMagick (import), and a window manager with xprop
# (Openbox, x11-utils) to see the windows framed and placed as on a desktop.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libfontconfig-dev
  shared-mime-info fonts-liberation xdg-utils adwaita-icon-theme
)
if [[ "${1:-}" == "--dev" ]]; then
  packages+=(xvfb xauth imagemagick)
  packages+=(openbox x11-utils)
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
