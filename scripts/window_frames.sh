#!/usr/bin/env bash
# The windows under real window managers: runs the screens test
# (screen_fit_test) on an X server (Xvfb) under each manager at each screen
# size, where the manager frames every window and places it as a desktop
# does. Prints each window's frame and title bar as the test found them and
# keeps pictures of the whole screen (OUT/<manager>/<size>/*.png). A size
# "WxH@S" runs at a scale factor of S (QT_SCALE_FACTOR), as a high-density
# screen of W x H pixels: 1920x1080@2, or 1366x768@1.5 (fractional).
#
# The managers: openbox (its usual theme: a title bar of 20 pixels and
# borders of 1), and icewm set to a title bar of 24 pixels and borders of 5
# (with its task bar, which takes a strip of the screen), so that nothing
# holds only for one manager's frame.
#
#   scripts/window_frames.sh [FUNCTION...]    (default: every function)
#
# Exits 0 when every run passed, 1 when any failed (each run's whole log
# is kept beside its pictures as test.log).
#
# Environment: SIZES (default "1024x768 1366x768 1366x768@1.5 1920x1080
# 1920x1080@2"), MANAGERS (default "openbox icewm"), OUT (default
# BUILD_DIR/frames), BUILD_DIR (default build). Needs xvfb-run, openbox and
# icewm (scripts/setup.sh --dev) and the test built (cmake --build build
# --target screen_fit_test).
set -euo pipefail

build_dir=${BUILD_DIR:-build}
out=${OUT:-$build_dir/frames}
sizes=${SIZES:-1024x768 1366x768 1366x768@1.5 1920x1080 1920x1080@2}
managers=${MANAGERS:-openbox icewm}
binary="$build_dir/bin/$(basename "${TEST_BINARY:-screen_fit_test}")"

for tool in xvfb-run xprop $managers; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh --dev" >&2; exit 2; }
done
[[ -x $binary ]] || { echo "$binary is not built: cmake --build $build_dir --target screen_fit_test" >&2; exit 2; }

# icewm's settings for this run: the frame sizes above, nothing else of the
# user's (ICEWM_PRIVCFG is the folder it reads them from).
icewm_settings() {
  local folder=$1
  mkdir -p "$folder"
  cat >"$folder/prefoverride" <<'EOF'
TitleBarHeight=24
BorderSizeX=5
BorderSizeY=5
DlgBorderSizeX=5
DlgBorderSizeY=5
ShowTaskBar=1
TaskBarAutoHide=0
ShowWelcome=0
EOF
}

# Inside the X server (the script runs itself there): the manager first,
# the test once the manager has taken the screen.
if [[ ${1:-} == --under-manager ]]; then
  manager=$2
  shift 2
  case $manager in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    icewm)
      settings=$(mktemp -d)
      icewm_settings "$settings"
      ICEWM_PRIVCFG=$settings icewm >/dev/null 2>&1 &
      ;;
  esac
  pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  # The manager's work area (its panels left out) is set once it runs.
  for _ in $(seq 50); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
    sleep 0.1
  done
  sleep 0.5
  status=0
  "$@" || status=$?
  kill "$pid" 2>/dev/null || true
  exit "$status"
fi

status=0
for manager in $managers; do
  for size in $sizes; do
    pixels=${size%@*}
    scale=1
    [[ $size == *@* ]] && scale=${size#*@}
    folder="$(realpath -m "$out/$manager/$size")"
    rm -rf "$folder"
    mkdir -p "$folder"
    echo "== $manager, $pixels at scale $scale (pictures and the whole log in $folder)"
    run_status=0
    xvfb-run -a -s "-screen 0 ${pixels}x24 -dpi 96" \
      env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" TENVIK_CAPTURE_DIR="$folder" \
      "$(realpath "$0")" --under-manager "$manager" "$binary" "$@" >"$folder/test.log" 2>&1 ||
      run_status=$?
    # The frames and what failed with where it failed; not the passes.
    awk '/^(FAIL|XFAIL|XPASS)/ { print; failed = 1; next }
         /Loc:/ { if (failed) print; failed = 0; next }
         /^(QINFO|Totals)/ { print }
         { failed = 0 }' "$folder/test.log" |
      sed -E 's/^QINFO  : ScreenFitTest::/  /'
    if [[ $run_status == 0 ]]; then
      echo "-- passed"
    else
      echo "-- FAILED (exit status $run_status)"
      status=1
    fi
  done
done
# The tests' status: 0 only when every run passed.
exit "$status"
