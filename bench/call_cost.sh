#!/usr/bin/env bash
# What the engine's calls cost a host apart from their work, against an
# earlier build: one export call (GetFullName, CALLS times), a listing of
# FILES files read back (path, size and time of each, as a file manager
# does), and one small hard-linked file replaced per call from the process's
# first thread (REPLACES calls, undo on: rewritten in place under a write
# lease). One host (tenvik-call-cost of BUILD_DIR) binds each build's library
# in turn, on a memory file system, in alternating order; it prints the
# medians of wall and processor time (user + system, of the process and its
# threads) with the machine's load.
#
#   bench/call_cost.sh BUILD_DIR BEFORE_BUILD_DIR
#
# Environment: RUNS (default 9), CALLS (default 2000000), FILES (default
# 200000), REPLACES (default 2000), WHATS (default "exports listing
# replace"), LEADER (1: the host leads a process group of its own, as one
# started from a shell with job control or a desktop does; default 0).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

host=$(realpath "${1:?build folder}/bin/tenvik-call-cost")
now_lib=$(realpath "$1/bin")
before_lib=$(realpath "${2:?earlier build folder}/bin")
runs=${RUNS:-9}
calls=${CALLS:-2000000}
files=${FILES:-200000}
replaces=${REPLACES:-2000}
whats=${WHATS:-exports listing replace}
leader=${LEADER:-0}

work=$(mktemp -d /tmp/tenvik-call-cost.XXXXXX)
cleanup() {
  mountpoint -q "$work" && umount "$work"
  rm -rf "$work"
}
trap cleanup EXIT
mount -t tmpfs -o size=2g tmpfs "$work"

# FILES empty files, a thousand a folder.
mkdir -p "$work/tree"
for ((d = 0; d * 1000 < files; d++)); do
  mkdir "$work/tree/d$d"
  left=$((files - d * 1000))
  (cd "$work/tree/d$d" && seq -f "f%g.txt" "$((left < 1000 ? left : 1000))" | xargs touch)
done
mkdir -p "$work/one" "$work/links" "$work/undo"
echo "a line with a needle in it" >"$work/one/file.txt"
ln "$work/one/file.txt" "$work/links/second_name"

run_host() {
  if [[ "$leader" == 1 ]]; then
    setsid --wait "$host" "$@"
  else
    "$host" "$@"
  fi
}

measure() {  # WHAT LIBRARY: prints "wall cpu"
  case "$1" in
    exports) run_host "$2" exports "$work/tree/d0" "$calls" ;;
    listing) run_host "$2" listing "$work/tree" ;;
    replace)
      rm -rf "$work/undo"/*
      echo "a line with a needle in it" >"$work/one/file.txt"
      run_host "$2" replace "$work/one/file.txt" "$work/undo/undo.txt" "$replaces"
      ;;
  esac
}

echo "load before: $(uptime)"
for what in $whats; do
  now_wall=() now_cpu=() before_wall=() before_cpu=()
  for ((turn = 0; turn < runs; turn++)); do
    for which in $([[ $((turn % 2)) == 0 ]] && echo "now before" || echo "before now"); do
      lib=$now_lib
      [[ "$which" == before ]] && lib=$before_lib
      read -r wall cpu < <(measure "$what" "$lib")
      if [[ "$which" == now ]]; then
        now_wall+=("$wall") now_cpu+=("$cpu")
      else
        before_wall+=("$wall") before_cpu+=("$cpu")
      fi
    done
  done
  nw=$(printf '%s\n' "${now_wall[@]}" | median)
  nc=$(printf '%s\n' "${now_cpu[@]}" | median)
  bw=$(printf '%s\n' "${before_wall[@]}" | median)
  bc=$(printf '%s\n' "${before_cpu[@]}" | median)
  printf '%-8s wall %s / %s ms (%s)  processor %s / %s ms (%s)\n' "$what" \
    "$(ms "$nw")" "$(ms "$bw")" "$(ratio "$nw" "$bw")" \
    "$(ms "$nc")" "$(ms "$bc")" "$(ratio "$nc" "$bc")"
done
echo "load after: $(uptime)"
