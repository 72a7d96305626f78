#!/usr/bin/env bash
# String Find and Replace (undo off and on) started from the real main window
# offscreen, by a click on its button, beside tenvik-bench running the same
# driver on the same files (goal: at most 1.1 times: the window must not slow
# the engine). Review is off. The corpus is that of compare.sh; every replace
# run gets a fresh copy of it. The window's time runs from the click to the
# results window; tenvik-bench's is the driver call.
#
#   bench/main_window_runs.sh [BUILD_DIR]        (default: build; run `make bench` first)
#
# Environment: NEEDLE (default "unsigned long"), REPLACEMENT (default
# "unsigned_long_R"), CORPUS_MB (default 1100), RUNS (default 5), KEEP=1,
# FIND_ONLY=1 skips the replace runs.
set -euo pipefail

build_dir=${1:-build}
bin=$(realpath "$build_dir/bin")
needle=${NEEDLE:-unsigned long}
replacement=${REPLACEMENT:-unsigned_long_R}
corpus_mb=${CORPUS_MB:-1100}
runs=${RUNS:-5}
file_kb=105
for host in tenvik-bench tenvik-main-window-bench; do
  [[ -x $bin/$host ]] || { echo "$host not found in $bin: run make bench first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tenvik-window-runs.XXXXXX")
cleanup() { [[ ${KEEP:-0} == 1 ]] && echo "kept $work" >&2 || rm -rf "$work"; }
trap cleanup EXIT
mkdir -m 700 -p "$work/runtime" "$work/config" "$work/data"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC

source "$(dirname "$0")/corpus.sh"
source "$(dirname "$0")/timing.sh"
corpus=$work/corpus
build_corpus "$corpus" "$work" "$corpus_mb" "$file_kb"
files=$(find "$corpus" -type f | wc -l)
target=$work/target
undo_file=$work/undo/undo_list.txt
mkdir -p "$work/undo"

# The driver's seconds out of a --time line ("<driver> <seconds> s").
seconds_of() { awk -v d="$1" '{ for (i = 1; i < NF; i++) if ($i == d) print $(i + 1) }'; }

# One timed run of a host: FOLDER, DRIVER, then its own options.
time_run() {
  local host=$1 folder=$2 driver=$3
  shift 3
  "$bin/$host" "$driver" --folder "$folder" --pattern '*.txt' "$@" --time 2>&1 >/dev/null |
    seconds_of "$driver"
}

fresh_copy() { rm -rf "$target" && cp -a "$corpus" "$target" && sync; }

# The two hosts must agree on the counts.
engine_counts=$("$bin/tenvik-bench" FindString --folder "$corpus" --pattern '*.txt' --pair "$needle=" | grep List)
window_counts=$("$bin/tenvik-main-window-bench" FindString --folder "$corpus" --pattern '*.txt' --pair "$needle=" 2>/dev/null | grep List)
[[ $engine_counts == "$window_counts" ]] ||
  { echo "the two runs differ: $engine_counts / $window_counts" >&2; exit 1; }
cat "$corpus"/* >/dev/null  # warm the page cache

declare -A times
for ((i = 0; i < runs; i++)); do
  echo "round $((i + 1)) of $runs" >&2
  times[find_engine]+="$(time_run tenvik-bench "$corpus" FindString --pair "$needle=") "
  times[find_window]+="$(time_run tenvik-main-window-bench "$corpus" FindString --pair "$needle=") "
  [[ ${FIND_ONLY:-0} == 1 ]] && continue
  for undo in off on; do
    engine_undo=() window_undo=()
    [[ $undo == on ]] && engine_undo=(--undo --undo-file "$undo_file") window_undo=(--undo)
    # Which host goes first alternates from round to round: a replace
    # follows the copy and the writes of the run before it on the same disk.
    hosts=(engine window)
    ((i % 2)) && hosts=(window engine)
    for host in "${hosts[@]}"; do
      fresh_copy
      if [[ $host == engine ]]; then
        times[replace_${undo}_engine]+="$(time_run tenvik-bench "$target" ReplaceString --pair "$needle=$replacement" "${engine_undo[@]}") "
      else
        times[replace_${undo}_window]+="$(time_run tenvik-main-window-bench "$target" ReplaceString --pair "$needle=$replacement" "${window_undo[@]}") "
      fi
    done
  done
done

median_of() { tr ' ' '\n' <<<"${times[$1]}" | grep -v '^$' | median; }
echo
echo "corpus                  $files files, $(du -sm "$corpus" | cut -f1) MB, needle \"$needle\""
measured=(find)
[[ ${FIND_ONLY:-0} == 1 ]] || measured+=(replace_off replace_on)
for run in "${measured[@]}"; do
  engine=$(median_of "${run}_engine")
  window=$(median_of "${run}_window")
  printf '%-22s  tenvik-bench %.3f s   main window %.3f s   ratio %s   (goal <= 1.1)\n' \
    "${run/_/ undo }" "$engine" "$window" "$(ratio "$window" "$engine")"
done
echo "(medians of $runs runs; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
