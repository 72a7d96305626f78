/*
 * Holds two kinds of run output. ResultLists files each path into the result, no-match or error
 * list, and when the run ends it either builds their indexes or empties them. ResultLines writes
 * each file's record to the result file, choosing the record by the run's line form.
 */
#include "drivers/run_output.h"

#include <memory>

#include "drivers/result_file.h"
#include "drivers/status_texts.h"
#include "files/file_item.h"
#include "lists/item_list.h"

namespace tenvik::drivers {

FileItem& EnterFile(ItemList& list, const std::string& path, int32_t flag) {
  // The list takes ownership; the reference returned stays valid while the list keeps the item.
  auto item = std::make_unique<FileItem>(path);
  item->flag = flag;
  FileItem& entered = *item;
  list.Append(std::move(item));
  return entered;
}

// --- The result lists ---

void ResultLists::Enter(ItemList& list, const std::string& path, int32_t flag) {
  // The prepared entry is taken out in every case, so one naming another path is dropped rather
  // than kept for a later file.
  std::unique_ptr<FileItem> entry = std::move(next_entry_);
  if (!entry || entry->path() != path) {
    EnterFile(list, path, flag);
    return;
  }
  entry->flag = flag;
  list.Append(std::move(entry));
}

void ResultLists::EnterCounted(const std::string& path, int64_t count) {
  // The count is cut to int32_t for the flag. A positive flag goes to the result list and zero or
  // less to the no-match list: 3 enters result_ with flag 3, while 0 enters no_match_.
  const auto flag = static_cast<int32_t>(count);
  Enter(flag > 0 ? result_ : no_match_, path, flag);
}

void ResultLists::NotLoaded(const std::string& path, bool) { Enter(error_, path, -1); }

void ResultLists::Searched(const std::string& path, int64_t found) { EnterCounted(path, found); }

void ResultLists::Replaced(const std::string& path, int64_t, int64_t written) {
  EnterCounted(path, written);
}

void ResultLists::NotWritten(const std::string& path, int64_t, int64_t, NotWrittenAt) {
  // EnterFile is used directly, so any prepared entry is left for the next Enter.
  EnterFile(error_, path, -1);
}

void ResultLists::Stopped(const std::string& path, int64_t, int64_t written) {
  // Earlier string pairs may have rewritten the file: every file the run
  // changed is listed.
  if (written > 0) EnterCounted(path, written);
}

void ResultLists::RunEnded(bool failed) {
  if (failed) {
    Empty();
  } else {
    BuildIndexes();
  }
}

std::string_view ResultLists::InsertingStatus(int32_t) const { return status::kInserting; }

void ResultLists::Empty() {
  result_.Clear();
  no_match_.Clear();
  error_.Clear();
}

void ResultLists::BuildIndexes() {
  result_.BuildIndex();
  no_match_.BuildIndex();
  error_.BuildIndex();
}

// --- The result file's lines ---

void ResultLines::NotLoaded(const std::string&, bool not_text) {
  // The find drivers write no line for such a file; the numbered block
  // replace only for one it could not load.
  if (form_ == LineForm::kBlock || (form_ == LineForm::kNumberedBlock && !not_text)) {
    file_.WriteLoadError();
  }
}

void ResultLines::Searched(const std::string& path, int64_t found) {
  file_.WriteFound(path, found);
}

void ResultLines::Replaced(const std::string& path, int64_t found, int64_t written) {
  file_.WriteFoundReplaced(path, found, written);
}

void ResultLines::NotWritten(const std::string& path, int64_t found, int64_t written,
                             NotWrittenAt at) {
  // A string run writes the found and replaced counts as for any file. A numbered block run
  // stopped at its safe copy writes only the found count. Every other case writes the error
  // record.
  if (form_ == LineForm::kString) {
    file_.WriteFoundReplaced(path, found, written);
  } else if (form_ == LineForm::kNumberedBlock && at == NotWrittenAt::kSafeCopy) {
    file_.WriteFound(path, found);
  } else {
    file_.WriteSafeCopyError(path, found);
  }
}

void ResultLines::Stopped(const std::string& path, int64_t found, int64_t written) {
  // Only the string and find forms write a record for a stopped file; the other forms write none.
  if (form_ == LineForm::kString) {
    file_.WriteFoundReplaced(path, found, written);
  } else if (form_ == LineForm::kFind) {
    file_.WriteFound(path, found);
  }
}

std::string_view ResultLines::InsertingStatus(int32_t block_mode) const {
  // A block mode of 1 inserts before; any other value inserts after.
  return block_mode == 1 ? status::kInsertingBefore : status::kInsertingAfter;
}

}  // namespace tenvik::drivers
