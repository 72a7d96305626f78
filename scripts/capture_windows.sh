#!/usr/bin/env bash
# Pictures of the program's windows as a person sees them: runs a window
# test under Xvfb on the X11 platform (real fonts and frames) at each screen
# size and keeps the pictures the test saves (CaptureWindow, and the whole
# screen where the test grabs it). Look at them after any change of a window.
#
#   scripts/capture_windows.sh [TEST [FUNCTION...]]
#       default: main_window_layout_test theLayoutLooksRight
#
# Environment: SIZES (default "1024x768 1920x1080"), OUT (default
# BUILD_DIR/pictures), BUILD_DIR (default build). Needs xvfb-run
# (scripts/setup.sh --dev installs it) and a built test.
set -euo pipefail

build_dir=${BUILD_DIR:-build}
out=${OUT:-$build_dir/pictures}
sizes=${SIZES:-1024x768 1920x1080}
test=${1:-main_window_layout_test}
shift || true
functions=("$@")
if ((${#functions[@]} == 0)) && [[ $test == main_window_layout_test ]]; then
  functions=(theLayoutLooksRight)
fi

binary="$build_dir/bin/$test"
[[ -x $binary ]] || { echo "$binary is not built: cmake --build $build_dir --target $test" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: scripts/setup.sh --dev" >&2; exit 2; }

status=0
for size in $sizes; do
  folder="$out/$size"
  rm -rf "$folder"
  mkdir -p "$folder"
  echo "capturing $test at $size into $folder" >&2
  xvfb-run -a -s "-screen 0 ${size}x24 -dpi 96" \
    env QT_QPA_PLATFORM=xcb TENVIK_CAPTURE_DIR="$(realpath "$folder")" \
    "$binary" "${functions[@]}" || status=$?
done
ls -1 "$out"/*/*.png 2>/dev/null || true
exit "$status"
