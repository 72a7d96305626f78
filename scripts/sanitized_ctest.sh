#!/usr/bin/env bash
# Runs CTest in a sanitizer build (the current folder), with the arguments given.
#
# LeakSanitizer stops every thread at exit to look for leaks, and its tracer
# now and then crashes doing so ("Tracer caught signal 11 ... LeakSanitizer has
# encountered a fatal error"), after every check of the test has passed: an
# intermittent fault of the sanitizer runtime itself (google/sanitizers#1353),
# seen most with Qt programs, whose threads are still ending at exit. A test
# that failed with that line, and with no failed check and no finding of a
# sanitizer in its output, is run once more, and that run's verdict stands;
# every other failure stands as it is.
set -uo pipefail

ctest --output-on-failure "$@"
status=$?
[ "$status" -eq 0 ] && exit 0

log=Testing/Temporary/LastTest.log
failed=Testing/Temporary/LastTestsFailed.log
[ -f "$log" ] && [ -f "$failed" ] || exit "$status"

# Names of the tests whose output shows the tracer's crash and nothing else
# amiss: no failed check, no finding of a sanitizer.
mapfile -t crashed < <(awk '
  function close_block() { if (name != "" && tracer && !amiss) print name; name = "" }
  /^[0-9]+\/[0-9]+ Testing: / {
    close_block(); name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); tracer = 0; amiss = 0
  }
  /^Tracer caught signal / { tracer = 1 }
  /\[  FAILED  \]|^FAIL!  :|ERROR: (Address|Leak|Thread|UndefinedBehavior)Sanitizer: |runtime error: / { amiss = 1 }
  /^<end of output>$/ { close_block() }
  END { close_block() }
' "$log" | sort -u)
# Names of every failed test ("number:name" per line).
mapfile -t failures < <(cut -d: -f2- "$failed" | sort -u)

mapfile -t again < <(comm -12 <(printf '%s\n' "${crashed[@]}") <(printf '%s\n' "${failures[@]}") | sed '/^$/d')
if [ "${#again[@]}" -eq 0 ]; then
  exit "$status"
fi
if [ "${#again[@]}" -ne "${#failures[@]}" ]; then
  echo "Failures other than LeakSanitizer's tracer crash stand; not running again." >&2
  exit "$status"
fi

echo
echo "LeakSanitizer's tracer crashed at exit in ${#again[@]} test(s), a fault of the"
echo "sanitizer runtime, not of the test; running them once more:"
printf '  %s\n' "${again[@]}"
pattern=$(printf '%s\n' "${again[@]}" | sed 's/[][\\.*^$+?(){}|]/\\&/g; s/.*/^&$/' | paste -sd'|')
# The same options, with the pattern in place of any -R.
args=()
skip_next=0
for arg in "$@"; do
  if [ "$skip_next" -eq 1 ]; then skip_next=0; continue; fi
  if [ "$arg" = "-R" ]; then skip_next=1; continue; fi
  args+=("$arg")
done
ctest --output-on-failure "${args[@]}" -R "$pattern"
