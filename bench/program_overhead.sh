#!/usr/bin/env bash
# What the program adds to the engine, offscreen:
#  - FindString over the corpus of compare.sh with the program's callbacks,
#    progress monitor and chronometer in place (tenvik-program-bench)
#    against the same run through tenvik-bench, whose callbacks do nothing
#    (goal: at most 1.1 times);
#  - the start-up to the main window shown and idle beside a bare
#    QApplication with an empty QMainWindow (bench/startup.sh).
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
source "$(dirname "$0")/timing.sh"
corpus=$work/corpus
build_corpus "$corpus" "$work" "$corpus_mb" "$file_kb"
files=$(find "$corpus" -type f | wc -l)
cat "$corpus"/* >/dev/null  # warm the page cache

# The runs of the two commands alternate, so a busy machine slows both
# alike; the figures are medians.
call_times() { awk '{ for (i = 2; i < NF; i++) if ($i == "FindString") print $(i + 1) }' "$1"; }

find_args=(FindString --folder "$corpus" --pattern '*.txt' --pair "$needle=")
engine_answer=$("$bin/tenvik-bench" "${find_args[@]}" | head -1)
program_answer=$("$bin/tenvik-program-bench" "${find_args[@]}" 2>/dev/null | head -1)
[[ $engine_answer == "$program_answer" ]] ||
  { echo "the two runs differ: $engine_answer / $program_answer" >&2; exit 1; }

echo "timing FindString ($runs runs each)" >&2
"$bin/tenvik-bench" "${find_args[@]}" >/dev/null 2>&1  # warm-up
"$bin/tenvik-program-bench" "${find_args[@]}" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
  run_timed "$bin/tenvik-bench" "${find_args[@]}" --time >>"$work/engine.times"
  run_timed "$bin/tenvik-program-bench" "${find_args[@]}" --time >>"$work/program.times"
  run_timed "$bin/tenvik-program-bench" "${find_args[@]}" --time --bare-callbacks >>"$work/bare.calls"
done
engine_whole=$(awk '{ print $1 }' "$work/engine.times" | median)
program_whole=$(awk '{ print $1 }' "$work/program.times" | median)
engine_call=$(call_times "$work/engine.times" | median)
program_call=$(call_times "$work/program.times" | median)
bare_call=$(call_times "$work/bare.calls" | median)
engine_fastest=$(call_times "$work/engine.times" | fastest)
program_fastest=$(call_times "$work/program.times" | fastest)
bare_fastest=$(call_times "$work/bare.calls" | fastest)


echo
echo "corpus                        $files files, $(du -sm "$corpus" | cut -f1) MB, needle \"$needle\", $engine_answer"
printf 'FindString  whole process    tenvik-bench %.3f s   program %.3f s   ratio %s\n' \
  "$engine_whole" "$program_whole" "$(ratio "$program_whole" "$engine_whole")"
printf 'FindString  the call alone   tenvik-bench %.3f s   program %.3f s   ratio %s   (goal <= 1.1)\n' \
  "$engine_call" "$program_call" "$(ratio "$program_call" "$engine_call")"
printf 'FindString  the call alone   program with callbacks that do nothing %.3f s   full / nothing %s\n' \
  "$bare_call" "$(ratio "$program_call" "$bare_call")"
printf 'FindString  fastest calls    tenvik-bench %.3f s   program %.3f s   nothing %.3f s   ratios %s, %s\n' \
  "$engine_fastest" "$program_fastest" "$bare_fastest" \
  "$(ratio "$program_fastest" "$engine_fastest")" "$(ratio "$program_fastest" "$bare_fastest")"
echo "(medians; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"

# The start-up beside a bare Qt start.
RUNS=$startup_runs "$(dirname "$0")/startup.sh" "$build_dir"
