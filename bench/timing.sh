# Sourced by the benchmark scripts: timing whole processes.
#
#   time_runs COUNT COMMAND...   "mean min" wall time in seconds over COUNT
#                                runs, after one warm-up run
#   ratio A B                    A / B with two decimals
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

# The mean of the milliseconds a start-up host prints (its second field).
inside_mean() {
  local count=$1
  shift
  for ((i = 0; i < count; i++)); do "$@" 2>/dev/null; done |
    awk '{ sum += $2 } END { printf "%.1f\n", sum / NR }'
}
