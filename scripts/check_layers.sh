#!/usr/bin/env bash
# Checks that the folders of the engine's core stand in one direction: a
# file includes only headers of its own folder and of folders in layers
# below its own. A folder the table does not place, or an include of the
# numbered functions (api/) from the core, fails as well.
#
#   scripts/check_layers.sh [CORE_DIR]      (default: engine/core)
#
# Prints each back-reference as "file: includes header (layer above)" and
# exits 1 when there is one.
set -euo pipefail

# From the ground up; folders on one line stand side by side and do not
# include each other. engine/README.md says what each layer holds.
layers=(
  "text"
  "platform"
  "bridge"
  "lists"
  "patterns"
  "writers"
  "files string_pairs undo view wordcount"
  "list_tools drivers"
  "state"
)

core=${1:-$(dirname "$0")/../engine/core}
[[ -d $core ]] || { echo "check_layers: no folder $core" >&2; exit 2; }
cd "$core"

declare -A level
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do level[$folder]=$i; done
done

faults=0
for dir in */; do
  folder=${dir%/}
  if [[ -z ${level[$folder]+set} ]]; then
    echo "$folder/: a folder the layer table does not place"
    faults=1
    continue
  fi
  while IFS=: read -r file header; do
    target=${header%%/*}
    [[ $target == "$folder" ]] && continue
    if [[ $target == api ]]; then
      echo "$file: includes $header (the numbered functions stand above the core)"
      faults=1
    elif [[ -n ${level[$target]+set} ]] && ((level[$target] >= level[$folder])); then
      if ((level[$target] == level[$folder])); then
        echo "$file: includes $header (a folder beside its own)"
      else
        echo "$file: includes $header (a layer above)"
      fi
      faults=1
    fi
  done < <(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z0-9_]+/[^">]*' "$folder" |
             sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/:/')
done
exit $faults
