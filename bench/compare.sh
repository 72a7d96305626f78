#!/usr/bin/env bash
# Times the engine's FindString and ReplaceString, run through tenvik-bench,
# against ripgrep, grep and sed on a corpus of at least 1 GB of real text
# files, and checks that the engine's counts and rewritten files agree with
# grep's and sed's.
#
#   bench/compare.sh [BUILD_DIR]        (default: build)
#
# Environment: NEEDLE (default "unsigned long"), REPLACEMENT (default
# "unsigned_long_R"), CORPUS_MB (default 1100), RUNS (default 10), KEEP=1
# keeps the temporary folder, FIND_ONLY=1 skips the replace measurements.
set -euo pipefail

build_dir=${1:-build}
host=$(realpath "$build_dir/bin/tenvik-bench")
needle=${NEEDLE:-unsigned long}
replacement=${REPLACEMENT:-unsigned_long_R}
corpus_mb=${CORPUS_MB:-1100}
runs=${RUNS:-10}
file_kb=105

[[ -x $host ]] || { echo "tenvik-bench not found in $build_dir/bin: build first" >&2; exit 2; }

# --- tools ------------------------------------------------------------------
missing=()
command -v rg >/dev/null || missing+=(ripgrep)
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v strace >/dev/null || missing+=(strace)
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "installing ${missing[*]}" >&2
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tenvik-compare.XXXXXX")
cleanup() { [[ ${KEEP:-0} == 1 ]] && echo "kept $work" >&2 || rm -rf "$work"; }
trap cleanup EXIT
corpus=$work/corpus

# --- corpus: the text files under /usr/include and /usr/share, repeated -----
source "$(dirname "$0")/corpus.sh"
build_corpus "$corpus" "$work" "$corpus_mb" "$file_kb"
files=$(find "$corpus" -type f | wc -l)

# Warm the page cache.
cat "$corpus"/* >/dev/null

# --- helpers -----------------------------------------------------------------
mean_of() {  # CSV file, command name -> mean seconds
  awk -F, -v name="$2" 'NR > 1 && $1 == name { print $2 }' "$1"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
sed_escape_pattern() { printf '%s' "$1" | sed -e 's/[]\/$*.^[]/\\&/g'; }
sed_escape_replacement() { printf '%s' "$1" | sed -e 's/[\/&]/\\&/g'; }
q() { printf '%q' "$1"; }

pair=$(q "$needle=$replacement")
find_pair=$(q "$needle=")
sed_script=$(q "s/$(sed_escape_pattern "$needle")/$(sed_escape_replacement "$replacement")/g")
engine_find="$host FindString --folder $(q "$corpus") --pattern '*.txt' --pair $find_pair"

# --- find: correctness ---------------------------------------------------------
echo "checking the engine's per-file counts against grep -o" >&2
eval "$engine_find --per-file" | awk -F'\t' 'NF == 2 && $1 > 0 { print $2 "\t" $1 }' | sort >"$work/engine.counts"
LC_ALL=C grep -a -o -F -r -- "$needle" "$corpus" | cut -d: -f1 | sort | uniq -c |
  awk '{ print $2 "\t" $1 }' | sort >"$work/grep.counts"
if cmp -s "$work/engine.counts" "$work/grep.counts"; then
  echo "find counts: equal to grep's ($(wc -l <"$work/grep.counts") files with matches)"
else
  echo "find counts: DIFFER from grep's" && diff "$work/engine.counts" "$work/grep.counts" | head
  exit 1
fi

# --- find: timing ----------------------------------------------------------------
hyperfine --style basic --warmup 2 --runs "$runs" -i --export-csv "$work/find.csv" \
  -n engine "$engine_find" \
  -n rg "rg -c -F -j1 -- $(q "$needle") $(q "$corpus")" \
  -n grep "LC_ALL=C grep -c -F -r -- $(q "$needle") $(q "$corpus")" >&2

# The corpus line and the find figures of the summary.
find_figures() {
  local engine rg grep
  engine=$(mean_of "$work/find.csv" engine)
  rg=$(mean_of "$work/find.csv" rg)
  grep=$(mean_of "$work/find.csv" grep)
  echo
  echo "corpus                      $files files, $(du -sm "$corpus" | cut -f1) MB, needle \"$needle\""
  printf 'find     engine %.3f s   rg -j1 %.3f s   grep %.3f s\n' "$engine" "$rg" "$grep"
  echo "find     engine / rg -j1    $(ratio "$engine" "$rg")   (goal <= 1.0)"
  echo "find     engine / grep      $(ratio "$engine" "$grep")"
}
if [[ ${FIND_ONLY:-0} == 1 ]]; then
  find_figures
  exit 0
fi

# --- replace: correctness ----------------------------------------------------------
echo "checking replaced files against sed's output" >&2
cp -a "$corpus" "$work/by-engine"
cp -a "$corpus" "$work/by-sed"
$host ReplaceString --folder "$work/by-engine" --pattern '*.txt' --pair "$needle=$replacement" >/dev/null
(cd "$work/by-sed" && find . -type f -name '*.txt' -exec sed -i "s/$(sed_escape_pattern "$needle")/$(sed_escape_replacement "$replacement")/g" {} +)
if diff -rq "$work/by-engine" "$work/by-sed" >/dev/null; then
  echo "replaced files: byte for byte equal to sed's"
else
  echo "replaced files: DIFFER from sed's" && diff -rq "$work/by-engine" "$work/by-sed" | head
  exit 1
fi
rm -rf "$work/by-engine" "$work/by-sed"

# --- replace: timing, each run on a fresh copy ---------------------------------------
target=$work/target
undo=$work/undo/undo_list.txt
prepare="rm -rf $(q "$target") && cp -a $(q "$corpus") $(q "$target") && sync"
engine_replace="$host ReplaceString --folder $(q "$target") --pattern '*.txt' --pair $pair"
hyperfine --style basic --warmup 1 --runs "$runs" --export-csv "$work/replace.csv" \
  --prepare "$prepare" \
  -n engine-undo-off "$engine_replace" \
  -n engine-undo-on "$engine_replace --undo --undo-file $(q "$undo")" \
  -n sed+sync "cd $(q "$target") && find . -type f -name '*.txt' -exec sed -i $sed_script {} + && sync" >&2

# --- share of fsync in a replace run ---------------------------------------------------
eval "$prepare"
strace -f -c -w -e trace=fsync,fdatasync -o "$work/strace.txt" bash -c "$engine_replace" >/dev/null
fsync_seconds=$(awk '$NF == "total" { print $2 }' "$work/strace.txt")
eval "$prepare"
start=$(date +%s.%N)
eval "$engine_replace" >/dev/null
total_seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')

# --- figures -------------------------------------------------------------------------------
rep_off=$(mean_of "$work/replace.csv" engine-undo-off)
rep_on=$(mean_of "$work/replace.csv" engine-undo-on)
rep_sed=$(mean_of "$work/replace.csv" sed+sync)
find_figures
printf 'replace  undo off %.3f s   undo on %.3f s   sed -i + sync %.3f s\n' "$rep_off" "$rep_on" "$rep_sed"
echo "replace  the engine rewrites only the $(wc -l <"$work/grep.counts") files with matches; sed -i rewrites all $files"
echo "replace  undo off / sed     $(ratio "$rep_off" "$rep_sed")   (goal <= 1.5)"
echo "replace  undo on / sed      $(ratio "$rep_on" "$rep_sed")   (goal <= 2.0)"
echo "replace  time in fsync      $(awk -v f="${fsync_seconds:-0}" -v t="$total_seconds" 'BEGIN { printf "%.0f%%", 100 * f / t }') of an undo-off run (${fsync_seconds:-0} s of ${total_seconds} s)"
