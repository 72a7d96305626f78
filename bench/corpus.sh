# Sourced by the benchmark scripts: builds a corpus of real text files.
#
#   build_corpus CORPUS_DIR WORK_DIR MEGABYTES FILE_KB
#
# The text files under /usr/include and /usr/share, concatenated, repeated
# and cut into files of FILE_KB kilobytes named f00000.txt, f00001.txt, ...
# in CORPUS_DIR, MEGABYTES in all. WORK_DIR holds the temporary pool.
build_corpus() {
  local corpus=$1 work=$2 corpus_mb=$3 file_kb=$4
  mkdir -p "$corpus"
  echo "building a corpus of ${corpus_mb} MB in $corpus" >&2
  local pool=$work/pool.txt
  find /usr/include /usr/share -type f -size -2M -print0 2>/dev/null |
    xargs -0 grep -IlZ --no-messages '' 2>/dev/null |
    xargs -0 cat -- >"$pool" 2>/dev/null || true
  local pool_bytes
  pool_bytes=$(stat -c %s "$pool")
  ((pool_bytes > 0)) || { echo "no text files found to build the corpus" >&2; return 2; }
  local repeats=$(((corpus_mb * 1024 * 1024) / pool_bytes + 1))
  # head ends the pipe early on purpose: the repeats' SIGPIPE is not a failure.
  (
    set +o pipefail
    for ((i = 0; i < repeats; i++)); do cat "$pool"; done 2>/dev/null |
      head -c "$((corpus_mb * 1024 * 1024))" |
      (cd "$corpus" && split -C "${file_kb}k" -a 5 -d --additional-suffix=.txt - f)
  )
  rm -f "$pool"
  echo "corpus: $(find "$corpus" -type f | wc -l) files, $(du -sm "$corpus" | cut -f1) MB" >&2
}
