#!/usr/bin/env bash
# The program's start-up to its main window shown and idle, offscreen, with
# the splash window off, beside a bare QApplication with an empty
# QMainWindow (tenvik-startup-bench). Whole processes are timed, so loading
# Qt and the engine counts; the time inside main is printed too. Goal: the
# program under 3 times the bare start.
#
#   bench/startup.sh [BUILD_DIR]        (default: build; run `make bench` first)
#
# Environment: RUNS (default 30).
set -euo pipefail

build_dir=${1:-build}
bin=$(realpath "$build_dir/bin")
runs=${RUNS:-30}
[[ -x $bin/tenvik-startup-bench ]] || { echo "tenvik-startup-bench not found in $bin: run make bench first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tenvik-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The program's settings, data and single-instance socket stay in here.
mkdir -m 700 -p "$work/runtime" "$work/config" "$work/data"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC
source "$(dirname "$0")/timing.sh"

echo "timing the start-up ($runs runs each)" >&2
read -r start_mean start_min < <(time_runs "$runs" "$bin/tenvik-startup-bench" program)
read -r bare_mean bare_min < <(time_runs "$runs" "$bin/tenvik-startup-bench" bare)
inside_program=$(inside_mean "$runs" "$bin/tenvik-startup-bench" program)
inside_bare=$(inside_mean "$runs" "$bin/tenvik-startup-bench" bare)

ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t * 1000 }'; }
printf 'start-up    program          mean %s ms  min %s ms   (%s ms inside main)\n' \
  "$(ms "$start_mean")" "$(ms "$start_min")" "$inside_program"
printf 'start-up    bare Qt          mean %s ms  min %s ms   (%s ms inside main)\n' \
  "$(ms "$bare_mean")" "$(ms "$bare_min")" "$inside_bare"
echo "start-up    program / bare   $(ratio "$start_mean" "$bare_mean") (min $(ratio "$start_min" "$bare_min"))   whole processes (goal < 3)"
echo "start-up    program / bare   $(ratio "$inside_program" "$inside_bare")   inside main"
