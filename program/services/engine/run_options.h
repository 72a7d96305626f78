#pragma once
// The options of the engine's runs as records: the windows fill fields by
// name and the engine wrapper maps them, in one place (engine_runs.cpp), to
// the positional flags of the numbered calls.
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace tenvik::program {

// What every find and replace run takes.
struct SearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool textCheck = false;  // refuse files that are not plain text
  bool caret = false;      // the control-character notation ("^M") in the texts
  bool review = false;     // show each file's matches in the match viewer
  bool inside = false;     // search only inside the exclusion pattern's matches
};

struct FindOptions : SearchOptions {
  QByteArray reportFile;  // empty: no report
};

// Numbering: every keyword in a replacement becomes a counter.
struct Numbering {
  QByteArray keyword;
  int32_t start = 1;
  int32_t increment = 1;
  bool reset = false;  // start again in every file
};

struct ReplaceOptions : SearchOptions {
  bool undo = true;  // store safe copies before a file changes
  std::optional<Numbering> numbering;
};

// Block runs: what replaces each kept block, and how.
struct BlockReplacement {
  QByteArray text;
  int32_t mode = 0;  // 0 replace the block, 1 insert before it, 2 insert after it
};

// A run over the paths of a list file, with one line per file in a result
// file, instead of the scan list and the result lists.
struct ListFileRun {
  QByteArray listFile;
  QByteArray resultFile;
};

}  // namespace tenvik::program
