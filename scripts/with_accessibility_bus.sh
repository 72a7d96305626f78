#!/usr/bin/env bash
# Runs a command where Qt's accessibility is active, as on a desktop with a
# screen reader: a private X server (Xvfb), a D-Bus session whose
# accessibility bus (at-spi2-core) starts on demand, the X11 platform and
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON. The offscreen platform has no
# accessibility at all, so tests of what a reader hears run through this.
#
#   scripts/with_accessibility_bus.sh COMMAND [ARGUMENT...]
#
# Exits 77 (CTest's "skipped") with a message naming what is missing where
# the machine cannot give that platform; scripts/setup.sh installs it all.
set -euo pipefail

missing=()
for tool in xvfb-run xauth dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ]] || missing+=("the accessibility bus (at-spi2-core)")
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: no X11 platform with an accessibility bus here: missing ${missing[*]}" \
    "(scripts/setup.sh installs xvfb, xauth, dbus and at-spi2-core)" >&2
  exit 77
fi

# The accessibility bus is started before the program: Qt joins one that is
# there when it starts (a reader's desktop has it running), and waits for
# nothing else.
exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" dbus-run-session -- bash -c '
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
  exec env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"' bash "$@"
