#!/usr/bin/env bash
# Times the engine's FindString and ReplaceString, run through tenvik-bench,
# against ripgrep, a plain read of every file and the fair replace peer, and
# checks that the engine's counts and rewritten files agree with grep's and
# sed's. Every pairing runs its commands in turn, RUNS times, and gives the
# median of their wall times, with the machine's load beside it.
#
#   bench/compare.sh [BUILD_DIR]        (default: build)
#
# The pairings:
#   large    one 200 MB file and one 2 GB file, absent needle: engine / rg -c -F -j1
#   tree     /usr/include and a corpus of CORPUS_MB of 105 KB files, rare and
#            common needles, exact, case-blind and whole word:
#            the engine on one thread (TENVIK_FIND_THREADS=0) / rg -c -F -j1
#            and / the read-every-file floor, which reads on one thread too
#   threads  the corpus: engine / rg -c -F with all its threads, and the engine
#            with its worker threads / without (TENVIK_FIND_THREADS=0)
#   replace  the corpus: undo off and undo on / the fair peer, which rewrites
#            only the files with matches (rg -l -F | xargs sed -i, then sync)
#   dense    5,000,000 matches in a 5 MB file: engine / rg -c, and its memory
#   real     trees of the machine's own text files (bench/real_trees.sh):
#            FindString count-only with threads on r1 and /usr/include / rg -c -F
#            with all threads (rg -j1 beside); a report run with threads / on one
#            thread; ReplaceString on r2 and r3, undo off and on / the sync peer
#            (rg -l -F | xargs sed -i, then sync) and the fsync-each peer (the
#            same, then an fsync of every changed file and of each folder once)
#            (real-find and real-replace: either half alone)
#   listing  the L tree (200,000 small files of mixed sizes in 4,000 folders):
#            FindFiles with subfolders and every column (file_finder_bench
#            --list) / find -type f -printf '%p %s %T@\n', and the engine on
#            the calling thread alone (TENVIK_FIND_THREADS=0) beside
#
# Environment: NEEDLE (default "unsigned long"), RARE (default "zqxj_absent"),
# REPLACEMENT (default "unsigned_long_R"), CORPUS_MB (default 1100), RUNS
# (default 5), ONLY (a space-separated subset of the pairings above), KEEP=1
# keeps the temporary folder. BEFORE=<build dir of an earlier tree> times
# that tree's engine too, in the same turns (replace and listing).
set -euo pipefail

build_dir=${1:-build}
host=$(realpath "$build_dir/bin/tenvik-bench")
needle=${NEEDLE:-unsigned long}
rare=${RARE:-zqxj_absent}
replacement=${REPLACEMENT:-unsigned_long_R}
corpus_mb=${CORPUS_MB:-1100}
runs=${RUNS:-5}
only=${ONLY:-large tree threads replace dense real listing}
file_kb=105
# The replace peers' sed command: the needle and replacement as literals.
sed_script="s/$(printf '%s' "$needle" | sed -e 's/[]\/$*.^[]/\\&/g')/$(printf '%s' "$replacement" | sed -e 's/[\/&]/\\&/g')/g"

reader=$(realpath "$build_dir/bin/tenvik-read-floor")
[[ -x $host && -x $reader ]] || { echo "tenvik-bench or tenvik-read-floor not found in $build_dir/bin: make bench first" >&2; exit 2; }

# --- tools ------------------------------------------------------------------
missing=()
command -v rg >/dev/null || missing+=(ripgrep)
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

# --- helpers -----------------------------------------------------------------
wants() { [[ " $only " == *" $1 "* ]]; }
q() { printf '%q' "$1"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
seconds() {  # command -> wall seconds
  local start end
  start=$(date +%s.%N)
  bash -c "$1" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}
# pairing LABEL GOAL PREPARE NAME_A CMD_A NAME_B CMD_B [NAME_C CMD_C]: runs the
# commands in turn (PREPARE before each, untimed), prints medians and A's ratios.
pairing() {
  local label=$1 goal=$2 prepare=$3
  shift 3
  local names=() cmds=() i r
  while (($#)); do names+=("$1"); cmds+=("$2"); shift 2; done
  local times=()
  for i in "${!cmds[@]}"; do times[i]=""; done
  bash -c "${cmds[0]}" >/dev/null 2>&1 || true  # warm up
  for ((r = 0; r < runs; r++)); do
    for i in "${!cmds[@]}"; do
      [[ -n $prepare ]] && bash -c "$prepare"
      times[i]+="$(seconds "${cmds[$i]}") "
    done
  done
  local medians=()
  for i in "${!cmds[@]}"; do medians[i]=$(tr ' ' '\n' <<<"${times[$i]}" | grep . | median); done
  printf '%-34s' "$label"
  for i in "${!cmds[@]}"; do printf '  %s %.3f s' "${names[$i]}" "${medians[$i]}"; done
  for ((i = 1; i < ${#cmds[@]}; i++)); do
    printf '  %s/%s %s' "${names[0]}" "${names[$i]}" "$(ratio "${medians[0]}" "${medians[$i]}")"
  done
  printf '  (goal %s; load %s)\n' "$goal" "$(load)"
}
engine_find() {  # FOLDER PATTERN NEEDLE [engine flags]
  local folder=$1 pattern=$2 find=$3
  shift 3
  echo "$host FindString --folder $(q "$folder") --pattern $(q "$pattern") --pair $(q "$find=") $*"
}
rg_find() {  # FOLDER NEEDLE THREADS [rg flags]
  local folder=$1 find=$2 threads=$3
  shift 3
  echo "rg -c -F $threads $* -- $(q "$find") $(q "$folder")"
}
# The read-every-file floor: every file opened, checked and read, nothing searched.
floor() { echo "$(q "$reader") $(q "$1")"; }

# --- large files ---------------------------------------------------------------
if wants large; then
  mkdir -p "$work/large200" "$work/large2g"
  pool=$work/pool.txt
  find /usr/include -type f -name '*.h' -print0 | xargs -0 cat -- >"$pool"
  for target in "$work/large200/big.txt:200" "$work/large2g/big.txt:2048"; do
    file=${target%:*} mb=${target##*:}
    (
      set +o pipefail
      for ((i = 0; i * $(stat -c %s "$pool") < mb * 1048576; i++)); do cat "$pool"; done | head -c $((mb * 1048576)) >"$file"
    )
  done
  rm -f "$pool"
  sync
  for folder in large200 large2g; do
    cat "$work/$folder/big.txt" >/dev/null
    pairing "large $folder" "<= 1.5" "" \
      engine "$(engine_find "$work/$folder" '*.txt' "$rare")" \
      rg "$(rg_find "$work/$folder" "$rare" -j1)"
  done
  rm -rf "$work/large200" "$work/large2g"
fi

# --- corpus: the text files under /usr/include and /usr/share, repeated -----
if wants tree || wants threads || wants replace; then
  source "$(dirname "$0")/corpus.sh"
  build_corpus "$corpus" "$work" "$corpus_mb" "$file_kb"
  # The new corpus is written back before any timing, not during the first pairings.
  sync
  cat "$corpus"/* >/dev/null
  files=$(find "$corpus" -type f | wc -l)
  echo "corpus: $files files, $(du -sm "$corpus" | cut -f1) MB; /usr/include: $(find /usr/include -type f | wc -l) files, $(du -sm /usr/include | cut -f1) MB"

  echo "checking the engine's per-file counts against grep -o" >&2
  eval "$(engine_find "$corpus" '*.txt' "$needle") --per-file" |
    awk -F'\t' 'NF == 2 && $1 > 0 { print $2 "\t" $1 }' | sort >"$work/engine.counts"
  LC_ALL=C grep -a -o -F -r -- "$needle" "$corpus" | cut -d: -f1 | sort | uniq -c |
    awk '{ print $2 "\t" $1 }' | sort >"$work/grep.counts"
  if cmp -s "$work/engine.counts" "$work/grep.counts"; then
    echo "find counts: equal to grep's ($(wc -l <"$work/grep.counts") files with matches)"
  else
    echo "find counts: DIFFER from grep's" && diff "$work/engine.counts" "$work/grep.counts" | head
    exit 1
  fi
fi

# --- many files ------------------------------------------------------------------
if wants tree; then
  find /usr/include -type f -print0 | xargs -0 cat -- >/dev/null
  for tree in /usr/include "$corpus"; do
    name=$([[ $tree == "$corpus" ]] && echo corpus || echo include)
    pattern=$([[ $tree == "$corpus" ]] && echo '*.txt' || echo '*')
    for find in "$rare" "$needle"; do
      kind=$([[ $find == "$rare" ]] && echo rare || echo common)
      for mode in exact case-blind whole-word; do
        case $mode in
          exact) engine_flags="" rg_flags="" ;;
          case-blind) engine_flags="--ignore-case" rg_flags="-i" ;;
          whole-word) engine_flags="--whole-word" rg_flags="-w" ;;
        esac
        pairing "tree $name $kind $mode" "<= 1.0 rg, <= 1.2 floor" "" \
          engine "TENVIK_FIND_THREADS=0 $(engine_find "$tree" "$pattern" "$find" $engine_flags)" \
          rg "$(rg_find "$tree" "$find" -j1 $rg_flags)" \
          floor "$(floor "$tree")"
      done
    done
  done
fi

# --- all cores -------------------------------------------------------------------
if wants threads; then
  pairing "threads corpus common exact" "<= 1.0" "" \
    engine "$(engine_find "$corpus" '*.txt' "$needle")" \
    rg-all "$(rg_find "$corpus" "$needle" "")" \
    engine-1 "TENVIK_FIND_THREADS=0 $(engine_find "$corpus" '*.txt' "$needle")"
fi

# --- replace ---------------------------------------------------------------------
if wants replace; then
  echo "checking replaced files against sed's output" >&2
  cp -a "$corpus" "$work/by-engine"
  cp -a "$corpus" "$work/by-sed"
  $host ReplaceString --folder "$work/by-engine" --pattern '*.txt' --pair "$needle=$replacement" >/dev/null
  (cd "$work/by-sed" && rg -l -F -j1 -- "$needle" . | xargs -r -d '\n' sed -i "$sed_script")
  if diff -rq "$work/by-engine" "$work/by-sed" >/dev/null; then
    echo "replaced files: byte for byte equal to sed's"
  else
    echo "replaced files: DIFFER from sed's" && diff -rq "$work/by-engine" "$work/by-sed" | head
    exit 1
  fi
  rm -rf "$work/by-engine" "$work/by-sed"

  target=$work/target
  undo=$work/undo/undo_list.txt
  prepare="rm -rf $(q "$target") $(q "$work/undo") && cp -a $(q "$corpus") $(q "$target") && sync"
  engine_replace="$host ReplaceString --folder $(q "$target") --pattern '*.txt' --pair $(q "$needle=$replacement")"
  peer="cd $(q "$target") && rg -l -F -j1 -- $(q "$needle") . | xargs -r -d '\n' sed -i $(q "$sed_script") && sync"
  # BEFORE=<build dir of an earlier tree> times its engine too, in the same
  # turns: the replace figures before and after a change, side by side.
  before=()
  if [[ -n ${BEFORE:-} ]]; then
    before_host=$(realpath "$BEFORE/bin/tenvik-bench")
    before=(before "${engine_replace/#$host/$before_host}")
  fi
  pairing "replace undo off" "<= 1.2" "$prepare" engine "$engine_replace" peer "$peer" \
    "${before[@]}"
  ((${#before[@]})) && before[1]+=" --undo --undo-file $(q "$undo")"
  pairing "replace undo on" "<= 1.5" "$prepare" \
    engine "$engine_replace --undo --undo-file $(q "$undo")" peer "$peer" "${before[@]}"
fi

# --- dense matches -----------------------------------------------------------------
if wants dense; then
  mkdir -p "$work/dense"
  awk 'BEGIN { line = sprintf("%099d", 0); gsub(/0/, "a", line); for (i = 0; i < 50000; i++) print line }' \
    >"$work/dense/dense.txt"
  pairing "dense 5 MB, 4.95M matches" "<= 2.0" "" \
    engine "$(engine_find "$work/dense" '*.txt' a)" \
    rg "$(rg_find "$work/dense" a -j1)"
  rss=$( { /usr/bin/time -f '%M' bash -c "$(engine_find "$work/dense" '*.txt' a)" >/dev/null; } 2>&1 | tail -1)
  echo "dense memory                        engine $((rss / 1024)) MB  (goal < 250 MB)"
fi

# --- real trees --------------------------------------------------------------------
if wants real || wants real-find || wants real-replace; then
  source "$(dirname "$0")/real_trees.sh"
  build_real_trees "$work/real" "$needle"
  real=$work/real
fi
if wants real || wants real-find; then
  find "$real/r1" -type f -print0 | xargs -0 cat -- >/dev/null
  pairing "real find r1 threads" "<= 1.0" "" \
    engine "$(engine_find "$real/r1" '*' "$needle")" \
    rg-all "$(rg_find "$real/r1" "$needle" "")" \
    rg-j1 "$(rg_find "$real/r1" "$needle" -j1)"
  for find in "$rare" "$needle"; do
    kind=$([[ $find == "$rare" ]] && echo rare || echo common)
    pairing "real find include $kind threads" "<= 1.0" "" \
      engine "$(engine_find /usr/include '*' "$find")" \
      rg-all "$(rg_find /usr/include "$find" "")"
  done
  pairing "real report include threads" "<= 0.5" "" \
    engine "$(engine_find /usr/include '*' "$needle") --report $(q "$work/threads.rep")" \
    engine-1 "TENVIK_FIND_THREADS=0 $(engine_find /usr/include '*' "$needle") --report $(q "$work/one.rep")"
  cmp -s "$work/threads.rep" "$work/one.rep" && echo "report files: equal with and without threads" ||
    { echo "report files: DIFFER with and without threads"; exit 1; }
fi
if wants real || wants real-replace; then
  target=$work/target
  undo=$work/undo/undo_list.txt
  changed=$work/changed.list
  for tree in r2 r3; do
    prepare="rm -rf $(q "$target") $(q "$work/undo") && cp -a $(q "$real/$tree") $(q "$target") && sync"
    engine_replace="$host ReplaceString --folder $(q "$target") --pattern '*' --pair $(q "$needle=$replacement")"
    edit="cd $(q "$target") && rg -l -F -- $(q "$needle") . >$(q "$changed"); xargs -r -d '\n' sed -i $(q "$sed_script") <$(q "$changed")"
    sync_peer="$edit && sync"
    fsync_peer="$edit && xargs -r -d '\n' sync <$(q "$changed") && xargs -r -d '\n' dirname <$(q "$changed") | sort -u | xargs -r -d '\n' sync"
    before=()
    if [[ -n ${BEFORE:-} ]]; then
      before_host=$(realpath "$BEFORE/bin/tenvik-bench")
      before=(before "${engine_replace/#$host/$before_host}")
    fi
    pairing "real replace $tree undo off" "<= 1.3 sync, <= 1.0 fsync" "$prepare" \
      engine "$engine_replace" sync-peer "$sync_peer" fsync-peer "$fsync_peer" "${before[@]}"
    ((${#before[@]})) && before[1]+=" --undo --undo-file $(q "$undo")"
    pairing "real replace $tree undo on" "<= 1.5 fsync" "$prepare" \
      engine "$engine_replace --undo --undo-file $(q "$undo")" fsync-peer "$fsync_peer" "${before[@]}"
  done
fi

# --- listing ---------------------------------------------------------------------
if wants listing; then
  lister=$(realpath "$build_dir/bin/file_finder_bench")
  [[ -x $lister ]] || { echo "file_finder_bench not found in $build_dir/bin: make bench first" >&2; exit 2; }
  tree=$work/L
  "$lister" --build "$tree" >/dev/null
  sync
  echo "L tree: $(find "$tree" -type f | wc -l) files in $(find "$tree" -mindepth 1 -type d | wc -l) folders, $(du -sm "$tree" | cut -f1) MB"
  listed=$("$lister" --list "$tree")
  found=$(find "$tree" -type f | wc -l)
  [[ $listed == "$found" ]] && echo "listing: the engine lists as many files as find ($found)" ||
    { echo "listing: the engine lists $listed files, find $found"; exit 1; }
  before=()
  [[ -n ${BEFORE:-} ]] && before=(before "$(q "$(realpath "$BEFORE/bin/file_finder_bench")") --list $(q "$tree")")
  pairing "listing L every column" "<= 1.0" "" \
    engine "$(q "$lister") --list $(q "$tree")" \
    find "find $(q "$tree") -type f -printf '%p %s %T@\\n'" \
    engine-1 "TENVIK_FIND_THREADS=0 $(q "$lister") --list $(q "$tree")" \
    "${before[@]}"
fi
