# Sourced by the benchmark scripts: timing whole processes.
#
#   run_timed COMMAND...   runs it once; prints its wall time in seconds and
#                          what it printed on stderr
#   median, fastest        of the numbers on standard input
#   ratio A B              A / B with two decimals
#   ms SECONDS             as milliseconds with one decimal
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fastest() { sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t * 1000 }'; }
now() { date +%s.%N; }

run_timed() {
  local start err
  start=$(now)
  err=$("$@" 2>&1 >/dev/null)
  echo "$(awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }') $err"
}
