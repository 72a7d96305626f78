#!/usr/bin/env bash
# The windows under a real window manager: runs the screens test
# (screen_fit_test) on an X server (Xvfb) with Openbox at each screen size,
# where the manager frames every window and places it as a desktop does.
# Prints each window's frame as the test found it and keeps pictures of the
# whole screen (OUT/<size>/*.png). A size "WxH@2" runs at a scale factor
# of 2 (QT_SCALE_FACTOR), as a high-density screen of W x H pixels.
#
#   scripts/window_frames.sh [FUNCTION...]    (default: every function)
#
# Environment: SIZES (default "1024x768 1366x768 1920x1080 1920x1080@2"),
# OUT (default BUILD_DIR/frames), BUILD_DIR (default build). Needs
# xvfb-run and openbox (scripts/setup.sh --dev) and the test built
# (cmake --build build --target screen_fit_test).
set -euo pipefail

build_dir=${BUILD_DIR:-build}
out=${OUT:-$build_dir/frames}
sizes=${SIZES:-1024x768 1366x768 1920x1080 1920x1080@2}
binary="$build_dir/bin/screen_fit_test"

for tool in xvfb-run openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh --dev" >&2; exit 2; }
done
[[ -x $binary ]] || { echo "$binary is not built: cmake --build $build_dir --target screen_fit_test" >&2; exit 2; }

# Inside the X server (the script runs itself there): the manager first,
# the test once the manager has taken the screen.
if [[ ${1:-} == --under-manager ]]; then
  shift
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill "$manager" 2>/dev/null || true
  exit "$status"
fi

status=0
for size in $sizes; do
  pixels=${size%@*}
  scale=1
  [[ $size == *@* ]] && scale=${size#*@}
  folder="$(realpath -m "$out/$size")"
  rm -rf "$folder"
  mkdir -p "$folder"
  echo "== $pixels at scale $scale (pictures in $folder)"
  xvfb-run -a -s "-screen 0 ${pixels}x24 -dpi 96" \
    env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" TENVIK_CAPTURE_DIR="$folder" \
    "$(realpath "$0")" --under-manager "$binary" "$@" 2>&1 |
    grep -E '^(PASS|FAIL|QINFO|Totals)|Loc:' |
    sed -E 's/^QINFO  : ScreenFitTest::/  /' || true
  [[ ${PIPESTATUS[0]} == 0 ]] || status=1
done
exit "$status"
