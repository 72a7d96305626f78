#!/usr/bin/env bash
# Starts the program from the build folder given as the first argument.
set -euo pipefail
build_dir=${1:-build}
program="$build_dir/bin/Tenvik130"
if [[ ! -x "$program" ]]; then
  echo "The Tenvik130 program is not built: run make run or make build first." >&2
  exit 1
fi
exec "$program"
