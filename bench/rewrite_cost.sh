#!/usr/bin/env bash
# What rewriting costs, against an earlier build: ReplaceString over a copy
# of an include tree (undo off and undo on) and the Undo after it, on a
# memory file system (where flushes are cheap and the writer's own system
# calls show), on the disk, and, asked for, on a FUSE mount (bindfs over
# a folder of the disk), where no lease holds and every file is proved by
# its content. Each turn copies the tree afresh and waits
# until its files are older than 2 s (the usual case: younger files are
# also read again to prove them, see AGE), then runs the two builds in
# alternating order; it prints the medians of wall and processor time
# (user + system, of the process and its threads) with the machine's load.
#
#   bench/rewrite_cost.sh BUILD_DIR BEFORE_BUILD_DIR
#
# Environment: RUNS (default 7), FILES (default 1130: files of /usr/include
# holding NEEDLE), NEEDLE (default "unsigned long"), REPLACEMENT (default
# "unsigned_long_R"), TREE (default: none; a folder whose files are copied
# instead of those of /usr/include, such as one 100 MB file), PLACES (default "memory disk";
# "fuse" adds the bindfs mount), WHATS (default
# "off on undo"), AGE (default 3: the
# seconds waited after each copy; 0 measures files younger than 2 s),
# LINKED (default 0; 1 gives each file a second hard link elsewhere, so
# that every file is rewritten in place, under a lease where one is had),
# LEASES (default 1; 0 refuses every lease, through bench/host/no_leases_shim.c
# loaded with LD_PRELOAD, so that every file is proved instead),
# DISK (default: a folder beside the script's own, under /tmp; give a
# folder on a journalled ext4 to measure as most desktops have it: on an
# ext4 without a journal, making a file searches past the inodes deleted
# in the last seconds, a kernel cost that follows the earlier turns'
# deletions more than the build measured).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

now_host=$(realpath "${1:?build folder}/bin/tenvik-bench")
before_host=$(realpath "${2:?earlier build folder}/bin/tenvik-bench")
runs=${RUNS:-7}
files=${FILES:-1130}
needle=${NEEDLE:-unsigned long}
replacement=${REPLACEMENT:-unsigned_long_R}
places=${PLACES:-memory disk}
whats=${WHATS:-off on undo}
age=${AGE:-3}
linked=${LINKED:-0}
tree=${TREE:-}
leases=${LEASES:-1}

work=$(mktemp -d /tmp/tenvik-rewrite-cost.XXXXXX)
memory="$work/memory"
disk=${DISK:-$work/disk}
fuse="$work/fuse"
mkdir -p "$memory" "$disk"
cleanup() {
  mountpoint -q "$memory" && umount "$memory"
  mountpoint -q "$fuse" && fusermount3 -u "$fuse"
  rm -rf "$work" "$disk/t" "$disk/t.links" "$disk/u" "$disk/e.log" "$disk/fuse_backing"
}
trap cleanup EXIT
mount -t tmpfs -o size=2g tmpfs "$memory"
if [[ " $places " == *" fuse "* ]]; then
  command -v bindfs >/dev/null || { echo "rewrite_cost: bindfs is missing (scripts/setup.sh installs it)" >&2; exit 2; }
  mkdir -p "$disk/fuse_backing" "$fuse"
  bindfs --no-allow-other "$disk/fuse_backing" "$fuse"
fi
preload=()
if ((!leases)); then
  cc -shared -fPIC -O2 -o "$work/no_leases.so" bench/host/no_leases_shim.c -ldl
  preload=(env "LD_PRELOAD=$work/no_leases.so")
fi

# The tree: TREE's files, or FILES files of /usr/include that hold the needle.
if [[ -n "$tree" ]]; then
  cp -r "$tree" "$work/tree"
else
  mkdir -p "$work/tree"
  # grep ends on a broken pipe once head has its files: not a failure.
  { grep -rlF -- "$needle" /usr/include 2>/dev/null || true; } | head -n "$files" >"$work/list" || true
  while read -r f; do
    mkdir -p "$work/tree$(dirname "$f")"
    cp "$f" "$work/tree$f"
  done <"$work/list"
fi

# Wall and processor seconds of one command, as "wall cpu", to the tenth of
# a millisecond (/usr/bin/time gives hundredths, too coarse for runs of a
# tenth of a second): processor time is the user and system time the
# command and its threads took, as the system counts it for a waited child.
timed() {
  python3 -c '
import resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.perf_counter() - start
used = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.4f} {used.ru_utime + used.ru_stime:.4f}")' "$@"
}

fresh() {  # a copy of the tree at $1, old enough
  rm -rf "$1" "$1.links" && cp -r "$work/tree" "$1"
  if ((linked)); then cp -al "$1" "$1.links"; fi
  sleep "$age"
}

measure() {  # place, what (off | on | undo), host: prints "wall cpu"
  local at=$1 what=$2 host=$3
  local data="$at/t" undo="$at/u/undo_list.txt"
  fresh "$data"
  rm -rf "$at/u"
  case $what in
    off) timed "${preload[@]}" "$host" ReplaceString --folder "$data" --pair "$needle=$replacement" \
           --error-file "$at/e.log" ;;
    on) timed "${preload[@]}" "$host" ReplaceString --folder "$data" --pair "$needle=$replacement" --undo \
          --undo-file "$undo" --error-file "$at/e.log" ;;
    undo)
      "${preload[@]}" "$host" ReplaceString --folder "$data" --pair "$needle=$replacement" --undo \
        --undo-file "$undo" --error-file "$at/e.log" >/dev/null
      sleep "$age"
      timed "${preload[@]}" "$host" Undo --undo-file "$undo" --error-file "$at/e.log" ;;
  esac
}

command -v python3 >/dev/null || { echo "rewrite_cost: python3 is missing (apt-get install python3)" >&2; exit 2; }
echo "$(find "$work/tree" -type f | wc -l) files, $runs turns, files $age s old$( ((linked)) && echo ", each with a second link")$( ((leases)) || echo ", no leases")"
for place in $places; do
  at=$memory
  [[ $place == disk ]] && at=$disk
  [[ $place == fuse ]] && at=$fuse
  for what in $whats; do
    now_wall=() now_cpu=() before_wall=() before_cpu=()
    for ((turn = 0; turn < runs; turn++)); do
      # Alternating order: neither build always runs second.
      if ((turn % 2)); then order=(now before); else order=(before now); fi
      for who in "${order[@]}"; do
        host=$now_host
        [[ $who == before ]] && host=$before_host
        read -r wall cpu < <(measure "$at" "$what" "$host")
        if [[ $who == now ]]; then now_wall+=("$wall") now_cpu+=("$cpu")
        else before_wall+=("$wall") before_cpu+=("$cpu"); fi
      done
    done
    nw=$(printf '%s\n' "${now_wall[@]}" | median) bw=$(printf '%s\n' "${before_wall[@]}" | median)
    nc=$(printf '%s\n' "${now_cpu[@]}" | median) bc=$(printf '%s\n' "${before_cpu[@]}" | median)
    printf '%-6s %-5s wall %.4f / %.4f s (%s)  cpu %.4f / %.4f s (%s)  load %s\n' \
      "$place" "$what" "$nw" "$bw" "$(ratio "$nw" "$bw")" "$nc" "$bc" "$(ratio "$nc" "$bc")" \
      "$(cut -d' ' -f1-3 /proc/loadavg)"
  done
done
