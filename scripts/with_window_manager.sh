#!/usr/bin/env bash
# Runs a command on X11 as a desktop user meets it: a private X server
# (Xvfb) with a real window manager (openbox), which decides where the
# keyboard goes as windows open and close, and xdotool and xprop, with
# which a test types and switches windows as the user does and reads what
# the desktop shows. The tests of where the keyboard goes run through it.
#
#   scripts/with_window_manager.sh COMMAND [ARGUMENT...]
#
# WINDOW_MANAGER=icewm (or fluxbox) runs it under another window manager;
# SCREEN=WIDTHxHEIGHT sets the screen's size (default 1024x768).
#
# Exits 77 (CTest's "skipped") with a message naming what is missing;
# scripts/setup.sh installs it all.
set -euo pipefail

manager=${WINDOW_MANAGER:-openbox}
missing=()
for tool in xvfb-run xauth "$manager" xdotool xprop; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: no X11 desktop with a window manager here: missing ${missing[*]}" \
    "(scripts/setup.sh installs xvfb, xauth, openbox, icewm, fluxbox, xdotool and x11-utils)" >&2
  exit 77
fi

# fluxbox restores the last wallpaper as it starts (fbsetbg -z); where no
# wallpaper setter is installed, fbsetbg says so in a window of its own
# (xmessage), which Alt+Tab would then reach. A silent fbsetbg of this
# run's own stands in for it.
command=("$manager")
if [[ $manager == fluxbox ]]; then
  quiet=$(mktemp -d "${TMPDIR:-/tmp}/tenvik-fluxbox.XXXXXX")
  trap 'rm -rf "$quiet"' EXIT
  printf '#!/bin/sh\nexit 0\n' >"$quiet/fbsetbg"
  chmod +x "$quiet/fbsetbg"
  command=(env "PATH=$quiet:$PATH" fluxbox)
fi

# Its display number is looked for from a place of its own: xvfb-run -a
# takes the first free one from 99 on, and two runs started together (ctest
# -j runs this script for several tests at once) would take the same.
xvfb-run -a -n "$((100 + RANDOM % 5000))" -s "-screen 0 ${SCREEN:-1024x768}x24 -dpi 96" bash -c '
  count=$1
  shift
  manager_command=("${@:1:$count}")
  shift "$count"
  # It manages the screen once it names itself on the root window. On a
  # loaded machine that may take long, and a manager that ended or hung at
  # its start is started again, twice at most, saying what it said.
  said=$(mktemp "${TMPDIR:-/tmp}/tenvik-window-manager.XXXXXX")
  trap "rm -f \"$said\"" EXIT
  named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  for try in 1 2 3; do
    "${manager_command[@]}" >"$said" 2>&1 &
    manager=$!
    deadline=$((SECONDS + 60))
    while ! named && ((SECONDS < deadline)) && kill -0 "$manager" 2>/dev/null; do
      sleep 0.05
    done
    named && break
    if kill -0 "$manager" 2>/dev/null; then how="is still starting after 60 s"; else how="ended"; fi
    echo "$0 did not take the screen (start $try of 3: it $how); it said: $(tail -c 2000 "$said")" >&2
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
  done
  named || exit 1
  status=0
  env QT_QPA_PLATFORM=xcb "$@" || status=$?
  kill "$manager" 2>/dev/null || true
  wait "$manager" 2>/dev/null || true
  exit "$status"' "$manager" "${#command[@]}" "${command[@]}" "$@"
