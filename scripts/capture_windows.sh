#!/usr/bin/env bash
# Pictures of the program's windows as a person sees them: runs window
# tests under Xvfb with a window manager on the X11 platform (real fonts,
# frames, and the keyboard given as a desktop gives it) at each screen size
# and keeps the pictures the tests save (CaptureWindow, and the whole screen
# where a test grabs it). Look at them after any change of a window.
#
#   scripts/capture_windows.sh                  every window of the program:
#       the main window on both tabs (main_window_layout_test
#       theLayoutLooksRight) and every other window (window_gallery_test)
#   scripts/capture_windows.sh TEST [FUNCTION...]   one test's pictures
#
# The pictures go to OUT/<size>/<window>.png. Environment: SIZES (default
# "1024x768 1920x1080"), OUT (default BUILD_DIR/pictures), BUILD_DIR
# (default build). Needs what scripts/with_window_manager.sh needs
# (scripts/setup.sh installs it) and
# the tests built (cmake --build build --target main_window_layout_test
# window_gallery_test).
set -euo pipefail

build_dir=${BUILD_DIR:-build}
out=${OUT:-$build_dir/pictures}
sizes=${SIZES:-1024x768 1920x1080}

# Each run: a test and the functions to run (none: all of them).
runs=()
if (($# == 0)); then
  runs=("main_window_layout_test theLayoutLooksRight" "window_gallery_test")
else
  runs=("$*")
fi

for run in "${runs[@]}"; do
  read -r test _ <<<"$run"
  binary="$build_dir/bin/$test"
  [[ -x $binary ]] || { echo "$binary is not built: cmake --build $build_dir --target $test" >&2; exit 2; }
done

status=0
for size in $sizes; do
  folder="$out/$size"
  rm -rf "$folder"
  mkdir -p "$folder"
  for run in "${runs[@]}"; do
    read -r test functions <<<"$run"
    echo "capturing $test at $size into $folder" >&2
    # shellcheck disable=SC2086  # the functions are separate arguments
    SCREEN=$size "$(dirname "$0")/with_window_manager.sh" \
      env TENVIK_CAPTURE_DIR="$(realpath "$folder")" \
      "$build_dir/bin/$test" $functions || status=$?
  done
done
ls -1 "$out"/*/*.png 2>/dev/null || true
exit "$status"
