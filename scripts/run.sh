#!/usr/bin/env bash
# Starts the program from the build folder given as the first argument.
set -euo pipefail
build_dir=${1:-build}
program="$build_dir/bin/Tenvik130"
if [[ ! -x "$program" ]]; then
  echo "The Tenvik130 program is not built yet: only the engine library and its tests exist so far." >&2
  exit 1
fi
exec "$program"
