#pragma once
// Where a run tells what became of each file. The scan-list forms enter it
// in one of the three result lists; the list-file forms write its line in
// the result file, whose lines differ a little from driver to driver. The
// drivers say what happened to a file; the output decides how that shows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_item.h"

namespace tenvik {
class ItemList;
}  // namespace tenvik

namespace tenvik::drivers {

class ResultFile;

// The step at which a file was left unchanged.
enum class NotWrittenAt { kLoad, kSafeCopy, kRewrite };

class RunOutput {
 public:
  virtual ~RunOutput() = default;

  // The file could not be loaded, or (`not_text`) failed the plain-text check.
  virtual void NotLoaded(const std::string& path, bool not_text) = 0;
  // Searched, with `found` kept matches, and nothing written.
  virtual void Searched(const std::string& path, int64_t found) = 0;
  // Rewritten: `written` of its `found` kept matches.
  virtual void Replaced(const std::string& path, int64_t found, int64_t written) = 0;
  // Left unchanged: its safe copy could not be stored, its rewrite failed,
  // or (for a later string pair) it could not be loaded again; `written`
  // counts what earlier string pairs wrote.
  virtual void NotWritten(const std::string& path, int64_t found, int64_t written,
                          NotWrittenAt at) = 0;
  // The host stopped the run at this file, after `found` matches and `written`.
  virtual void Stopped(const std::string& path, int64_t found, int64_t written) = 0;
  // The run ended; `failed` when it failed as a whole.
  virtual void RunEnded(bool failed) = 0;

  // The status text of a rewrite that inserts (block mode 1 before, 2 after).
  virtual std::string_view InsertingStatus(int32_t block_mode) const = 0;
  // True when a file that cannot be loaded for one string pair is tried
  // again with the next: a result line counts every pair. Otherwise the
  // file ends there, as an error.
  virtual bool RetriesWithNextPair() const = 0;
};

// The scan-list forms: a file goes to the result list (flag: matches found,
// or written), the no-match list (flag 0) or the error list (flag -1); a
// file the host stopped at goes nowhere, unless earlier string pairs
// rewrote it (then to the result list, with what they wrote). The lists get their indexes when
// the run ends, or are emptied when it failed.
class ResultLists final : public RunOutput {
 public:
  ResultLists(ItemList& result, ItemList& no_match, ItemList& error)
      : result_(result), no_match_(no_match), error_(error) {}

  void NotLoaded(const std::string& path, bool not_text) override;
  void Searched(const std::string& path, int64_t found) override;
  void Replaced(const std::string& path, int64_t found, int64_t written) override;
  void NotWritten(const std::string& path, int64_t found, int64_t written,
                  NotWrittenAt at) override;
  void Stopped(const std::string& path, int64_t found, int64_t written) override;
  void RunEnded(bool failed) override;
  std::string_view InsertingStatus(int32_t block_mode) const override;
  bool RetriesWithNextPair() const override { return false; }

  void Empty();
  void BuildIndexes();

  // The next file's entry, made beforehand for its path (on another
  // thread); null: made when the file is told.
  void EnterNextAs(std::unique_ptr<FileItem> entry) { next_entry_ = std::move(entry); }

 private:
  // Found or written: the result list when above 0, else the no-match list.
  void EnterCounted(const std::string& path, int64_t count);
  void Enter(ItemList& list, const std::string& path, int32_t flag);

  ItemList& result_;
  ItemList& no_match_;
  ItemList& error_;
  std::unique_ptr<FileItem> next_entry_;
};

// Which driver writes the result lines.
enum class LineForm { kFind, kBlock, kNumberedBlock, kString };

// The list-file forms: "path, found N", "path, found N, replaced M", the
// load error line and the safe copy error line, as each driver writes them.
class ResultLines final : public RunOutput {
 public:
  ResultLines(ResultFile& file, LineForm form) : file_(file), form_(form) {}

  void NotLoaded(const std::string& path, bool not_text) override;
  void Searched(const std::string& path, int64_t found) override;
  void Replaced(const std::string& path, int64_t found, int64_t written) override;
  void NotWritten(const std::string& path, int64_t found, int64_t written,
                  NotWrittenAt at) override;
  void Stopped(const std::string& path, int64_t found, int64_t written) override;
  void RunEnded(bool) override {}
  std::string_view InsertingStatus(int32_t block_mode) const override;
  bool RetriesWithNextPair() const override { return true; }

 private:
  ResultFile& file_;
  LineForm form_;
};

// Appends a new entry for `path` (folder and name only) with `flag`.
FileItem& EnterFile(ItemList& list, const std::string& path, int32_t flag);

}  // namespace tenvik::drivers
