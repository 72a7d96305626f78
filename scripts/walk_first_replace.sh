#!/usr/bin/env bash
# Walks the README's "A first replace" by keys under Xvfb with a window
# manager and the accessibility bus, and prints what a keyboard-only user
# and a screen reader meet: each key pressed, each focus and tick event on
# the bus, each window that becomes active with its frame.
#
#   scripts/walk_first_replace.sh [BUILD_DIR]
#
# After the first replace and its undo it reviews a file's four matches in
# the match viewer with Space on the arrows alone, and closes every message
# box it meets with Esc.
#
# Needs the program built (make program) and `scripts/setup.sh --dev`
# (Xvfb, openbox and icewm, xdotool, the accessibility bus and
# python3-pyatspi). SIZE (default 1024x768) is the screen, WM (default
# openbox) the window manager. Exits non-zero when a step of the walk could
# not be done.
set -euo pipefail

build_dir=${1:-build}
size=${SIZE:-1024x768}
wm=${WM:-openbox}
program="$(realpath "$build_dir")/bin/Tenvik130"
[[ -x $program ]] || { echo "$program is not built: make program" >&2; exit 2; }
for tool in xvfb-run dbus-run-session "$wm" xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh --dev" >&2; exit 2; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "python3-pyatspi is missing: scripts/setup.sh --dev" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 ${size}x24 -dpi 96" \
  dbus-run-session -- env WALK_WM="$wm" /usr/bin/python3 "$(dirname "$0")/walk_first_replace.py" "$program" "$work"
