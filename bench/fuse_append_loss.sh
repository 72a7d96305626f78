#!/usr/bin/env bash
# How many lines a logger that appends to a file every 200 us loses while
# the file is rewritten in place on a FUSE mount (bindfs), where appends
# are not whole for every writer and no lease is trusted: the logger
# writes through the mount itself, or through the folder the mount shows
# (the far side). The file (about 40 MB, with a second hard link, so it is
# rewritten in place) grows with the replace, so that the engine writes
# the part beyond the earlier end, stops at the first append it sees and
# puts the earlier content back in front of what was appended. Each round
# prints the lines written, the lines the file holds afterwards, how many
# are lost, and the record the run left.
#
#   bench/fuse_append_loss.sh BUILD_DIR
#
# Environment: ROUNDS (default 3), MB (default 40), PERIOD_US (default 200),
# SIDES (default "mount far"), START (default "grown": the logger starts
# appending once the file outgrows its earlier size, as the run writes the
# part beyond the earlier end, so that its appends meet that part's writes;
# "before": it appends from before the run, whose check before the write
# then sees the file grown since it was read and leaves it unchanged).
set -euo pipefail
cd "$(dirname "$0")/.."

host=$(realpath "${1:?build folder}/bin/tenvik-bench")
rounds=${ROUNDS:-3}
mb=${MB:-40}
period=${PERIOD_US:-200}
sides=${SIDES:-mount far}
start=${START:-grown}
command -v bindfs >/dev/null || { echo "fuse_append_loss: bindfs is missing (apt-get install bindfs)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "fuse_append_loss: python3 is missing" >&2; exit 2; }

work=$(mktemp -d /tmp/tenvik-fuse-loss.XXXXXX)
cleanup() {
  mountpoint -q "$work/mount" && umount "$work/mount"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/backing/data" "$work/backing/links" "$work/mount" "$work/undo"
bindfs "$work/backing" "$work/mount"

# The logger: one line "L<n>" every PERIOD_US through the descriptor it
# holds open for appending, until told to stop; prints how many it wrote.
# It makes the file named third once it is ready, so that no round starts
# (or stops it) before it does.
cat >"$work/logger.py" <<'EOF'
import os, signal, sys, time
path, period = sys.argv[1], int(sys.argv[2]) / 1e6
fd = os.open(path, os.O_WRONLY | os.O_APPEND)
stop = False
def end(*_):
    global stop
    stop = True
signal.signal(signal.SIGTERM, end)
open(sys.argv[3], "w").close()  # started: a loaded machine may take long to get here
if len(sys.argv) > 4:  # wait until the file named fourth outgrows its size now
    watched = sys.argv[4]
    earlier = os.stat(watched).st_size
    while not stop and os.stat(watched).st_size <= earlier:
        time.sleep(0.00005)
n = 0
next_at = time.perf_counter()
while not stop:
    os.write(fd, b"L%d\n" % n)
    n += 1
    next_at += period
    pause = next_at - time.perf_counter()
    if pause > 0:
        time.sleep(pause)
print(n)
EOF

echo "logger every $period us from $start, a file of $mb MB rewritten in place on bindfs, load $(cut -d' ' -f1-3 /proc/loadavg)"
for side in $sides; do
  lost_all=0 written_all=0
  for ((round = 1; round <= rounds; round++)); do
    rm -f "$work/backing/data/f.txt" "$work/backing/links/f.txt" "$work/e.log"
    rm -rf "$work/undo" && mkdir -p "$work/undo"
    python3 -c '
import sys
line = b"x" * 100 + b" needle\n"
with open(sys.argv[1], "wb") as out:
    out.write(line * (int(sys.argv[2]) * 1024 * 1024 // len(line)))' "$work/backing/data/f.txt" "$mb"
    ln "$work/backing/data/f.txt" "$work/backing/links/f.txt"
    sleep 2.2  # older than 2 s: its times prove it as read
    through="$work/mount/data/f.txt"
    [[ $side == far ]] && through="$work/backing/data/f.txt"
    rm -f "$work/started"
    watch=()
    [[ $start == grown ]] && watch=("$work/backing/data/f.txt")
    python3 "$work/logger.py" "$through" "$period" "$work/started" "${watch[@]}" >"$work/written" &
    logger=$!
    until [[ -e "$work/started" ]]; do sleep 0.05; done
    sleep 0.2
    "$host" ReplaceString --folder "$work/mount/data" --pair "needle=a longer needle" --undo \
      --undo-file "$work/undo/undo_list.txt" --error-file "$work/e.log" >/dev/null || true
    sleep 0.2
    kill -TERM "$logger"
    wait "$logger" || true
    written=$(cat "$work/written")
    held=$(grep -c '^L[0-9]*$' "$work/backing/data/f.txt" || true)
    distinct=$(grep '^L[0-9]*$' "$work/backing/data/f.txt" | sort -u | wc -l)
    lost=$((written - distinct))
    lost_all=$((lost_all + lost)) written_all=$((written_all + written))
    record=$(grep -m1 'message' "$work/e.log" 2>/dev/null | sed 's/^ *message *: //' | cut -c1-400 || true)
    echo "$side round $round: $written lines written, $held held ($distinct distinct), $lost lost; ${record:-no record}"
  done
  echo "$side: $lost_all of $written_all lines lost"
done
