#!/usr/bin/env bash
# The program's start-up to its main window shown and idle, offscreen, with
# the splash window off, beside a bare QApplication with an empty
# QMainWindow (tenvik-startup-bench). Whole processes are timed, so loading
# Qt and the engine counts; the time inside main is printed too. The runs
# of the two alternate, so a busy machine slows both alike; the figures are
# medians. Goal: the whole program process at most 1.3 times the bare one.
# For reference, a third run shows the bare window at the program's window
# size: what painting the larger window alone costs.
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
# The warm-up run tells the program window's size.
size=$("$bin/tenvik-startup-bench" program 2>/dev/null | awk '{ print $4 }')
"$bin/tenvik-startup-bench" bare >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
  run_timed "$bin/tenvik-startup-bench" program >>"$work/start.times"
  run_timed "$bin/tenvik-startup-bench" bare >>"$work/bare.times"
  run_timed "$bin/tenvik-startup-bench" bare "$size" >>"$work/sized.times"
  "$bin/tenvik-startup-bench" program 2>/dev/null >>"$work/start.inside"
  "$bin/tenvik-startup-bench" bare 2>/dev/null >>"$work/bare.inside"
  "$bin/tenvik-startup-bench" bare "$size" 2>/dev/null >>"$work/sized.inside"
done
start_whole=$(awk '{ print $1 }' "$work/start.times" | median)
bare_whole=$(awk '{ print $1 }' "$work/bare.times" | median)
start_inside=$(awk '{ print $2 }' "$work/start.inside" | median)
bare_inside=$(awk '{ print $2 }' "$work/bare.inside" | median)
sized_whole=$(awk '{ print $1 }' "$work/sized.times" | median)
sized_inside=$(awk '{ print $2 }' "$work/sized.inside" | median)

echo "start-up    whole process    program $(ms "$start_whole") ms   bare Qt $(ms "$bare_whole") ms   ratio $(ratio "$start_whole" "$bare_whole")   (goal <= 1.3)"
echo "start-up    inside main      program $start_inside ms   bare Qt $bare_inside ms   ratio $(ratio "$start_inside" "$bare_inside")"
echo "reference   bare Qt at the program's size ($size): whole $(ms "$sized_whole") ms, inside main $sized_inside ms; program to it $(ratio "$start_whole" "$sized_whole")"
echo "(medians; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
