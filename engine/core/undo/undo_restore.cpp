// Reading the undo list file and restoring files from their safe copies.
#include <cerrno>
#include <memory>

#include "platform/file_ops.h"
#include "platform/whole_file.h"
#include "state/engine.h"
#include "undo/undo_store.h"
#include "writers/file_copy.h"
#include "writers/safe_write.h"

namespace tenvik {

namespace {
constexpr const char* kRoutine = "Undo";
constexpr const char* kCheckingEntry = "Checking undo list entry";
}  // namespace

int32_t UndoStore::ReadList() {
  if (!has_file()) return -1;
  writers::FileStatus status;
  if (!writers::StatPath(list_file_, status) || status.size == 0) return 0;
  std::string content;
  if (!platform::ReadWholeFile(list_file_, content)) {
    LogError((list_file_ + " could not be read: " + writers::Reason(errno)).c_str(),
             "Reading undo list", "GetUndoList");
    return -1;
  }
  list_.Clear();
  undo_file::Parsed parsed = undo_file::Parse(content);
  for (UndoEntry& read : parsed.entries) {
    list_.Append(std::make_unique<UndoEntry>(std::move(read)));
    if (Poll() == 1) {
      list_.BuildIndex();
      return -1;
    }
    Pulse();
  }
  list_.BuildIndex();
  return parsed.complete ? static_cast<int32_t>(list_.Count()) : -1;
}

bool UndoStore::Restorable(const UndoEntry& entry) {
  auto refuse = [&](const std::string& why) {
    LogError((entry.original + " cannot be restored: " + why).c_str(), kCheckingEntry, kRoutine);
    return false;
  };
  if (auto unsound = undo_file::Unsound(entry, folder_)) return refuse(*unsound);
  // The store's other files lie in the folder too; restoring from the undo
  // list itself would put its lines into the file and then delete it.
  const std::string copy_name = writers::NameOf(entry.safe_copy);
  if (!undo_file::IsSafeCopyName(copy_name) || entry.safe_copy == list_file_ ||
      entry.safe_copy == failure_file()) {
    return refuse("the safe copy is not named as one");
  }
  writers::FileStatus copy;
  if (!writers::StatPathNoFollow(entry.safe_copy, copy)) {
    return refuse("its safe copy " + entry.safe_copy + " cannot be read: " +
                  writers::Reason(errno));
  }
  if (!copy.IsRegular()) return refuse("its safe copy " + entry.safe_copy + " is not a file");
  writers::FileStatus original;
  if (writers::StatPath(entry.original, original)) {
    if (original.IsFolder()) return refuse("a folder stands at its path");
    // Restoring a copy over itself and then deleting it would lose it.
    if (original.id == copy.id) return refuse("it is its own safe copy");
  }
  return true;
}

bool UndoStore::RestoreOne(const UndoEntry& entry) {
  writers::FileStatus copy_status;
  if (!writers::StatPathNoFollow(entry.safe_copy, copy_status)) return false;
  writers::SafeWriteRequest request;
  request.path = entry.original;
  request.routine = kRoutine;
  request.create_missing = true;  // an original deleted since is made again
  request.create_mode = copy_status.mode & 0777;
  request.private_copy_folder = folder_;
  const writers::WriteResult result = writers::SafeRewrite(request, [&](writers::OutputSink& sink) {
    if (!writers::StreamFile(entry.safe_copy, sink) && !sink.failed()) sink.Fail(errno);
    return true;
  });
  if (result.outcome != writers::WriteOutcome::Written) return false;
  platform::Ops().Unlink(entry.safe_copy.c_str());
  for (auto it = copies_.begin(); it != copies_.end();) {
    it = it->second == entry.safe_copy ? copies_.erase(it) : std::next(it);
  }
  return true;
}

void UndoStore::RecordFailure(const UndoEntry& entry) {
  if (!writers::AppendToFile(failure_file(), undo_file::FormatLine(entry))) {
    LogError((failure_file() + " could not be written: " + writers::Reason(errno)).c_str(),
             "Recording failed restore", kRoutine);
  }
}

bool UndoStore::RewriteListFile() {
  std::string content;
  for (Item* item = list_.First(); item != nullptr; item = list_.Next()) {
    content += undo_file::FormatLine(*static_cast<UndoEntry*>(item));
  }
  writers::SafeWriteRequest request;
  request.path = list_file_;
  request.routine = kRoutine;
  request.create_missing = true;
  request.create_mode = 0600;
  request.private_copy_folder = folder_;
  return writers::SafeRewrite(request, [&](writers::OutputSink& sink) {
           sink.Put(content);
           return true;
         }).outcome == writers::WriteOutcome::Written;
}

int32_t UndoStore::Restore() {
  if (!has_file()) return -1;
  writers::FileStatus status;
  if (!writers::StatPath(list_file_, status) || list_.Count() == 0) return 0;
  const std::string failures = failure_file();
  if (writers::StatPathNoFollow(failures, status) &&
      platform::Ops().Unlink(failures.c_str()) != 0) {
    return -1;
  }
  Item* item = list_.First();
  while (item != nullptr) {
    if (Poll() == 1) break;
    Pulse();
    const auto& entry = *static_cast<UndoEntry*>(item);
    if (entry.state != 1) {
      item = list_.Next();
    } else if (Restorable(entry) && RestoreOne(entry)) {
      list_.DeleteCurrent();  // the cursor moves to the entry that followed
      item = list_.Current();
    } else {
      RecordFailure(entry);
      item = list_.Next();
    }
  }
  list_.BuildIndex();
  if (!RewriteListFile()) return -1;
  return static_cast<int32_t>(list_.Count());
}

}  // namespace tenvik
