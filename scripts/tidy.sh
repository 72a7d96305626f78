#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the engine's and the
# program's sources, as the build compiles them (its compile_commands.json).
# Prints each finding once (a header's findings repeat in every file that
# includes it) and fails when there is any.
#
#   scripts/tidy.sh [build-dir] [folders...]    default: build engine program
#
# `make tidy` runs it over the engine and the program; it takes minutes, so
# `make test` does not.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
shift || true
folders=("$@")
((${#folders[@]})) || folders=(engine program)

tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [[ -z "$tidy" ]]; then
  echo "tidy: clang-tidy is not installed (apt-get install clang-tidy)" >&2
  exit 2
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy: $build/compile_commands.json is missing; configure the build first (make configure)" >&2
  exit 2
fi

pattern="^$root/($(IFS='|'; echo "${folders[*]}"))/"
mapfile -t files < <(jq -r '.[].file' "$build/compile_commands.json" | grep -E "$pattern" | sort -u)
if ((${#files[@]} == 0)); then
  echo "tidy: no sources under ${folders[*]}" >&2
  exit 2
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "${JOBS:-4}" "$tidy" -p "$build" --quiet 2>/dev/null |
  grep -E '^/.*: (warning|error): ' | sed "s|^$root/||" | sort -u >"$report" || true

count=$(wc -l <"$report")
cat "$report"
echo "tidy: ${#files[@]} files, $count findings" >&2
((count == 0))
