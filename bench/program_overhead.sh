#!/usr/bin/env bash
# What the program adds to the engine, offscreen:
#  - FindString over the corpus of compare.sh with the program's callbacks,
#    progress monitor and chronometer in place (tenvik-program-bench)
#    against the same run through tenvik-bench, whose callbacks do nothing
#    (goal: at most 1.1 times);
#  - the start-up to the first event loop turn (tenvik-startup-bench
#    program) beside a bare QApplication with an empty QMainWindow.
# Whole processes are timed, so loading Qt and the engine counts too.
#
#   bench/program_overhead.sh [BUILD_DIR]        (default: build; run `make bench` first)
#
# Environment: NEEDLE (default "unsigned long"), CORPUS_MB (default 1100),
# RUNS (default 10), STARTUP_RUNS (default 30), KEEP=1 keeps the corpus.
set -euo pipefail

build_dir=${1:-build}
bin=$(realpath "$build_dir/bin")
needle=${NEEDLE:-unsigned long}
corpus_mb=${CORPUS_MB:-1100}
runs=${RUNS:-10}
startup_runs=${STARTUP_RUNS:-30}
file_kb=105
for host in tenvik-bench tenvik-program-bench tenvik-startup-bench; do
  [[ -x $bin/$host ]] || { echo "$host not found in $bin: run make bench first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tenvik-overhead.XXXXXX")
cleanup() { [[ ${KEEP:-0} == 1 ]] && echo "kept $work" >&2 || rm -rf "$work"; }
trap cleanup EXIT
# The program's per-user folders and its single-instance socket stay in here.
mkdir -m 700 -p "$work/runtime" "$work/config" "$work/data"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC

source "$(dirname "$0")/corpus.sh"
corpus=$work/corpus
build_corpus "$corpus" "$work" "$corpus_mb" "$file_kb"
files=$(find "$corpus" -type f | wc -l)
cat "$corpus"/* >/dev/null  # warm the page cache

# Mean and fastest wall time of a command over a number of runs (after one
# warm-up run), in seconds: "mean min".
time_runs() {
  local count=$1
  shift
  "$@" >/dev/null 2>&1
  local times=()
  for ((i = 0; i < count; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
  done
  printf '%s\n' "${times[@]}" | awk '{ sum += $1; if (NR == 1 || $1 < min) min = $1 } END { printf "%.4f %.4f\n", sum / NR, min }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

find_args=(FindString --folder "$corpus" --pattern '*.txt' --pair "$needle=")
engine_answer=$("$bin/tenvik-bench" "${find_args[@]}" | head -1)
program_answer=$("$bin/tenvik-program-bench" "${find_args[@]}" 2>/dev/null | head -1)
[[ $engine_answer == "$program_answer" ]] ||
  { echo "the two runs differ: $engine_answer / $program_answer" >&2; exit 1; }

# The mean time of the engine call alone (--time), over a number of runs.
driver_time() {
  local count=$1 total=0
  shift
  for ((i = 0; i < count; i++)); do
    "$@" --time 2>&1 >/dev/null | awk '$1 == "FindString" { print $2 }'
  done | awk '{ sum += $1 } END { printf "%.4f\n", sum / NR }'
}

echo "timing FindString ($runs runs each)" >&2
read -r engine_mean engine_min < <(time_runs "$runs" "$bin/tenvik-bench" "${find_args[@]}")
read -r program_mean program_min < <(time_runs "$runs" "$bin/tenvik-program-bench" "${find_args[@]}")
call_engine=$(driver_time "$runs" "$bin/tenvik-bench" "${find_args[@]}")
call_program=$(driver_time "$runs" "$bin/tenvik-program-bench" "${find_args[@]}")
echo "timing the start-up ($startup_runs runs each)" >&2
read -r start_mean start_min < <(time_runs "$startup_runs" "$bin/tenvik-startup-bench" program)
read -r bare_mean bare_min < <(time_runs "$startup_runs" "$bin/tenvik-startup-bench" bare)
# The mean of the times the start-up host measures inside main.
inside_mean() {
  local count=$1
  shift
  for ((i = 0; i < count; i++)); do "$@" 2>/dev/null; done |
    awk '{ sum += $2 } END { printf "%.1f\n", sum / NR }'
}
inside_program=$(inside_mean "$startup_runs" "$bin/tenvik-startup-bench" program)
inside_bare=$(inside_mean "$startup_runs" "$bin/tenvik-startup-bench" bare)

echo
echo "corpus                        $files files, $(du -sm "$corpus" | cut -f1) MB, needle \"$needle\", $engine_answer"
printf 'FindString  tenvik-bench     mean %.3f s  min %.3f s   (callbacks do nothing)\n' "$engine_mean" "$engine_min"
printf 'FindString  program          mean %.3f s  min %.3f s   (callbacks, monitor, chronometer)\n' "$program_mean" "$program_min"
echo "FindString  program / bench  $(ratio "$program_mean" "$engine_mean") (min $(ratio "$program_min" "$engine_min"))   whole processes"
printf 'FindString  the call alone   tenvik-bench %.3f s  program %.3f s\n' "$call_engine" "$call_program"
echo "FindString  program / bench  $(ratio "$call_program" "$call_engine")   the call alone (goal <= 1.1)"
printf 'start-up    program          mean %.1f ms  min %.1f ms   (%s ms inside main)\n' \
  "$(awk -v t="$start_mean" 'BEGIN { print t * 1000 }')" "$(awk -v t="$start_min" 'BEGIN { print t * 1000 }')" "$inside_program"
printf 'start-up    bare Qt          mean %.1f ms  min %.1f ms   (%s ms inside main)\n' \
  "$(awk -v t="$bare_mean" 'BEGIN { print t * 1000 }')" "$(awk -v t="$bare_min" 'BEGIN { print t * 1000 }')" "$inside_bare"
echo "start-up    program / bare   $(ratio "$start_mean" "$bare_mean") (min $(ratio "$start_min" "$bare_min"))   whole processes"
echo "start-up    program / bare   $(ratio "$inside_program" "$inside_bare")   inside main"
