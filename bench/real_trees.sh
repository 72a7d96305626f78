# Sourced by the benchmark scripts: trees of the machine's own text files,
# kept in their folders with their own sizes (the uniform corpus is the
# engine's best shape; these are what users have).
#
#   build_real_trees WORK_DIR NEEDLE
#
# Makes, under WORK_DIR:
#   r1  the text files under /usr/share and /usr/include, twice (r1/a, r1/b)
#   r2  20,000 files of r1, those holding NEEDLE among them as r1 has them
#   r3  2,000 files of /usr/include
# and prints each tree's files, size and files holding NEEDLE.
build_real_trees() {
  local work=$1 needle=$2
  local texts=$work/texts.list
  echo "building real trees in $work" >&2
  mkdir -p "$work"
  find /usr/include /usr/share -type f -size -2M -print0 2>/dev/null |
    xargs -0 grep -IlZ --no-messages '' 2>/dev/null >"$texts" || true
  local copy
  for copy in a b; do
    mkdir -p "$work/r1/$copy"
    tar --null -T "$texts" -cf - 2>/dev/null | tar -xf - -C "$work/r1/$copy"
  done
  # Every nth file of r1, so that r2 mixes its folders and sizes as r1 does.
  # head ends the pipes early on purpose: that is not a failure.
  local r1_files
  r1_files=$(find "$work/r1" -type f | wc -l)
  mkdir -p "$work/r2"
  (set +o pipefail && cd "$work/r1" && find . -type f -print0 |
    sed -z -n "0~$((r1_files / 20000))p" |
    head -z -n 20000 | tar --null -T - -cf - | tar -xf - -C "$work/r2")
  mkdir -p "$work/r3"
  (set +o pipefail && cd / && find usr/include -type f -print0 | head -z -n 2000 | tar --null -T - -cf - |
    tar -xf - -C "$work/r3")
  sync
  local tree
  for tree in r1 r2 r3; do
    printf '%s: %d files, %d MB, %d holding the needle\n' "$tree" \
      "$(find "$work/$tree" -type f | wc -l)" "$(du -sm "$work/$tree" | cut -f1)" \
      "$(rg -l -F -- "$needle" "$work/$tree" | wc -l)"
  done
}
