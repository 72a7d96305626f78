// Reading the undo list file and restoring files from their safe copies.
#include <cerrno>
#include <memory>
#include <unordered_set>
#include <vector>

#include "bridge/error_log.h"
#include "platform/file_lease.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "undo/undo_store.h"
#include "writers/block_reader.h"
#include "writers/content_digest.h"
#include "writers/file_copy.h"
#include "writers/own_names.h"
#include "writers/safe_write.h"

namespace tenvik {

namespace {
constexpr const char* kRoutine = "Undo";
constexpr const char* kReadRoutine = "GetUndoList";
constexpr const char* kCheckingEntry = "Checking undo list entry";
constexpr const char* kReading = "Reading undo list";
}  // namespace

undo_file::Notes UndoStore::ReadNotes() const {
  std::string content;
  if (!platform::ReadWholeFile(notes_file(), content)) return {};
  return undo_file::ParseNotes(content);
}

bool UndoStore::IsOwnCopy(const UndoEntry& entry, platform::FileStatus& copy) const {
  return !undo_file::Unsound(entry, folder_) &&
         undo_file::IsSafeCopyName(platform::NameOf(entry.safe_copy)) &&
         platform::StatPathNoFollow(entry.safe_copy, copy) && copy.IsRegular();
}

void UndoStore::ForgetCopies(const std::unordered_set<std::string>& gone) {
  if (gone.empty()) return;
  std::erase_if(copies_, [&](const auto& copy) { return gone.contains(copy.second); });
  for (const std::string& copy : gone) keys_.erase(copy);
}

bool UndoStore::UndoesNothing(const UndoEntry& entry, const undo_file::Notes& notes) const {
  const auto found = notes.find(undo_file::EntryKey(entry));
  const undo_file::EntryNotes* noted = found == notes.end() ? nullptr : &found->second;
  // Left unchanged, as the run noted.
  if (noted != nullptr && noted->back().kind == undo_file::EntryNote::Kind::kVoid) return true;
  if (NeverNamed(entry, notes)) return true;
  // Stopped before its new content took the file's name: the file holds
  // what its copy holds, so dropping the copy loses nothing. Compared only
  // where the notes leave it open, so a finished run costs a status each.
  platform::FileStatus now;
  platform::FileStatus copy;
  return platform::StatPath(entry.original, now) && now.IsRegular() &&
         undo_file::MayBeUnchanged(noted, now) && IsOwnCopy(entry, copy) && now.id != copy.id &&
         now.size == copy.size && writers::SameContent(entry.original, entry.safe_copy);
}

void UndoStore::DropEntriesThatUndoNothing(const undo_file::Notes& notes, const char* routine) {
  std::vector<bool> dropped(list_.Count());
  bool any = false;
  std::unordered_set<std::string> gone;
  for (uint32_t link = 0; link < list_.Count(); ++link) {
    const auto& entry = *static_cast<const UndoEntry*>(list_.AtLink(link));
    if (!UndoesNothing(entry, notes)) continue;
    dropped[link] = any = true;
    // Only a copy the store made: a safe copy in the undo folder.
    platform::FileStatus copy;
    if (IsOwnCopy(entry, copy)) {
      platform::Ops().Unlink(entry.safe_copy.c_str());
      gone.insert(entry.safe_copy);
    }
  }
  ForgetCopies(gone);
  if (!any) return;
  list_.RemoveChosen(dropped);
  list_.BuildIndex();
  RewriteListFile(routine);
}

void UndoStore::DropNotesOfAnEmptyList() {
  platform::FileStatus status;
  if (list_.Count() == 0 && (!platform::StatPath(list_file_, status) || status.size == 0)) {
    platform::Ops().Unlink(notes_file().c_str());
    // A run that did not finish has nothing left to undo: nothing to tell of it.
    platform::Ops().Unlink(running_file().c_str());
  }
}

int32_t UndoStore::ReadList() {
  if (!has_file()) return -1;
  // Entries an Undo stopped half-way had already put back.
  const std::unordered_set<std::string> restored = RestoredLines();
  platform::FileStatus status;
  if (!platform::StatPath(list_file_, status) || status.size == 0) {
    if (!restored.empty()) FinishStoppedUndo(restored, false);
    DropNotesOfAnEmptyList();
    return 0;
  }
  std::string content;
  if (!platform::ReadWholeFile(list_file_, content)) {
    LogError((list_file_ + " could not be read: " + platform::Reason(errno)).c_str(), kReading,
             kReadRoutine);
    return -1;
  }
  // Read while the host is asked, taken by the list in one go after.
  undo_file::Parsed parsed = undo_file::Parse(content);
  std::vector<std::unique_ptr<UndoEntry>> read;
  for (UndoEntry& entry : parsed.entries) {
    if (restored.contains(undo_file::FormatLine(entry))) continue;
    read.push_back(std::make_unique<UndoEntry>(std::move(entry)));
    if (Poll() == 1) {
      list_.ReplaceItems(std::move(read));
      return -1;
    }
    Pulse();
  }
  list_.ReplaceItems(std::move(read));
  if (!parsed.complete && !parsed.cut) {
    LogError((list_file_ + " holds a line that is no entry: " + parsed.bad_line +
              "; the lines after it were not read")
                 .c_str(),
             kReading, kReadRoutine);
    return -1;
  }
  // A line cut while it was appended: its file was never changed (its
  // line is made durable first), and the whole entries before it are the
  // run's to undo. The host lists them; the record keeps the cut line.
  if (parsed.cut) {
    LogError((list_file_ + " ends in a cut line, which was left out: " + *parsed.cut).c_str(),
             kReading, kReadRoutine);
  }
  if (!restored.empty()) FinishStoppedUndo(restored, true);
  // Only files that hold the run's content, or a write of it a crash
  // stopped, are files to undo, and counted: not those the run left
  // unchanged after all, nor those it was stopped before changing.
  DropEntriesThatUndoNothing(ReadNotes(), kReadRoutine);
  // Either may leave no entry (a stopped Undo had put every file back): a
  // host then calls no Undo, and the notes speak of nothing.
  DropNotesOfAnEmptyList();
  return static_cast<int32_t>(list_.Count());
}

bool UndoStore::OnlyWholeCopyOfATornWrite(const UndoEntry& entry,
                                          const undo_file::Notes& notes) const {
  const auto noted = notes.find(undo_file::EntryKey(entry));
  if (noted == notes.end() || noted->second.back().kind != undo_file::EntryNote::Kind::kInPlace) {
    return false;
  }
  const writers::ChangeNote& change = noted->second.back().change;
  platform::FileStatus now;
  if (!platform::StatPath(entry.original, now) || now.id != change.id) return false;
  if (change.digest && now.size == change.size) {
    const std::optional<writers::ContentDigest> held =
        writers::DigestOfFile(entry.original, change.digest->kind);
    if (held && *held == *change.digest) return false;  // its write finished
  }
  return !writers::SameContent(entry.original, entry.safe_copy);
}

bool UndoStore::Restorable(const UndoEntry& entry, Seen& original) {
  auto refuse = [&](const std::string& why) {
    LogError((entry.original + " cannot be restored: " + why).c_str(), kCheckingEntry, kRoutine);
    return false;
  };
  if (auto unsound = undo_file::Unsound(entry, folder_)) return refuse(*unsound);
  // The store's other files lie in the folder too; restoring from the undo
  // list itself would put its lines into the file and then delete it.
  const std::string_view copy_name = platform::NameOf(entry.safe_copy);
  if (!undo_file::IsSafeCopyName(copy_name) || entry.safe_copy == list_file_ ||
      entry.safe_copy == failure_file()) {
    return refuse("the safe copy is not named as one");
  }
  platform::FileStatus copy;
  if (!platform::StatPathNoFollow(entry.safe_copy, copy)) {
    return refuse("its safe copy " + entry.safe_copy +
                  " cannot be read: " + platform::Reason(errno));
  }
  if (!copy.IsRegular()) return refuse("its safe copy " + entry.safe_copy + " is not a file");
  platform::FileStatus status;
  original = {};
  if (!platform::StatPath(entry.original, status)) {
    original.error = errno;
    return true;
  }
  original.status = status;
  if (status.IsFolder()) return refuse("a folder stands at its path");
  // Restoring a copy over itself and then deleting it would lose it.
  if (status.id == copy.id) return refuse("it is its own safe copy");
  return true;
}

bool UndoStore::NeverNamed(const UndoEntry& entry, const undo_file::Notes& notes) const {
  // A note always comes before a file changes; without one, a copy that is
  // missing is one a run stopped before it named it.
  if (notes.contains(undo_file::EntryKey(entry)) || undo_file::Unsound(entry, folder_) ||
      !undo_file::IsSafeCopyName(platform::NameOf(entry.safe_copy))) {
    return false;
  }
  platform::FileStatus copy;
  return !platform::StatPathNoFollow(entry.safe_copy, copy) && errno == ENOENT;
}

UndoStore::Standing UndoStore::StandingOf(const UndoEntry& entry, const Seen& original,
                                          const undo_file::Notes& notes,
                                          std::optional<platform::FileStatus>& found,
                                          std::optional<writers::ContentDigest>& found_digest) {
  found.reset();
  found_digest.reset();
  if (!original.status) {
    // Deleted since: putting it back (by its name, RestoreOne) loses
    // nothing. A link left dangling there is no deleted file: writing
    // through it would make a file wherever it points.
    platform::FileStatus link;
    if (original.error == ENOENT && !platform::StatPathNoFollow(entry.original, link) &&
        errno == ENOENT) {
      return Standing::kAsRunLeftIt;
    }
  } else {
    const platform::FileStatus& now = *original.status;
    const auto note = notes.find(undo_file::EntryKey(entry));
    // Proved by the content the run wrote: size and time can be set back.
    std::optional<writers::ContentDigest> proved;
    auto digest_now = [&](writers::DigestKind kind) {
      std::optional<writers::ContentDigest> digest = writers::DigestOfFile(entry.original, kind);
      if (kind == writers::DigestKind::kXxh3_128) proved = digest;
      return digest;
    };
    if (note != notes.end() && undo_file::StillAsNoted(note->second, now, digest_now)) {
      found = now;
      found_digest = proved;
      return Standing::kAsRunLeftIt;
    }
    // Already put back (an Undo stopped before it noted so), or never changed.
    if (writers::SameContent(entry.original, entry.safe_copy)) return Standing::kAsBeforeTheRun;
  }
  LogError((entry.original + " changed since the replace; left as it is (its safe copy " +
            entry.safe_copy + " is kept)")
               .c_str(),
           kCheckingEntry, kRoutine);
  return Standing::kChangedSince;
}

bool UndoStore::RestoreOne(const UndoEntry& entry, const std::optional<platform::FileStatus>& found,
                           const std::optional<writers::ContentDigest>& found_digest) {
  writers::SafeWriteRequest request;
  request.path = entry.original;
  request.routine = kRoutine;
  if (!found) {
    platform::FileStatus copy_status;
    if (!platform::StatPathNoFollow(entry.safe_copy, copy_status)) return false;
    // Deleted since the run: made again under its own name, and only while
    // nothing stands there (a link put there meanwhile is neither followed
    // nor replaced).
    request.only_where_missing = true;
    request.create_mode = copy_status.mode & 0777;
  } else {
    // A link stands there only when it leads to the file the run wrote
    // (StandingOf): its target is put back, the link stays. The writer
    // refuses a file that is no longer the one checked, or changed since.
    request.expected_stamp = found->stamp();
    request.expected_size = found->size;
    // The content the check proved: a write its times do not show (a
    // moment after the run wrote it, or with its time set back) is caught
    // against it, as a replace catches one against the bytes it read.
    request.expected_digest = found_digest;
    request.private_copy_folder = folder_;
  }
  const writers::WriteResult result = writers::SafeRewrite(request, [&](writers::OutputSink& sink) {
    if (!writers::StreamFile(entry.safe_copy, sink) && !sink.failed()) sink.Fail(errno);
    return true;
  });
  if (result.outcome != writers::WriteOutcome::Written) return false;
  return true;
}

std::unordered_set<std::string> UndoStore::RestoredLines() const {
  std::unordered_set<std::string> lines;
  std::string content;
  if (!platform::ReadWholeFile(restored_file(), content)) return lines;
  for (const UndoEntry& entry : undo_file::Parse(content).entries) {
    lines.insert(undo_file::FormatLine(entry));
  }
  return lines;
}

void UndoStore::FinishStoppedUndo(const std::unordered_set<std::string>& restored,
                                  bool rewrite_list) {
  for (const std::string& line : restored) {
    const undo_file::Parsed parsed = undo_file::Parse(line);
    if (parsed.entries.size() != 1) continue;
    const UndoEntry& entry = parsed.entries.front();
    platform::FileStatus copy;
    // Only what could have been restored from: a safe copy in the undo folder.
    if (!IsOwnCopy(entry, copy)) continue;
    platform::Ops().Unlink(entry.safe_copy.c_str());
  }
  // The note goes once the list no longer names what it notes.
  if (rewrite_list && !RewriteListFile(kReadRoutine)) return;
  platform::Ops().Unlink(restored_file().c_str());
}

bool UndoStore::NoteRestored(const UndoEntry& entry, bool& noted_before) {
  // The folder is flushed once, when the file is made.
  const bool noted = writers::AppendToFile(
      restored_file(), undo_file::FormatLine(entry),
      noted_before ? writers::FolderFlush::kSkip : writers::FolderFlush::kAfterAppend);
  if (!noted) {
    LogError((restored_file() + " could not be written: " + platform::Reason(errno) + "; " +
              entry.original + " was restored and its safe copy " + entry.safe_copy + " is kept")
                 .c_str(),
             "Noting restored file", kRoutine);
  }
  noted_before = noted_before || noted;
  return noted;
}

void UndoStore::RecordFailure(const UndoEntry& entry) {
  if (!writers::AppendToFile(failure_file(), undo_file::FormatLine(entry))) {
    LogError((failure_file() + " could not be written: " + platform::Reason(errno)).c_str(),
             "Recording failed restore", kRoutine);
  }
}

bool UndoStore::RewriteListFile(const char* routine) {
  std::string content;
  for (uint32_t link = 0; link < list_.Count(); ++link) {
    content += undo_file::FormatLine(*static_cast<const UndoEntry*>(list_.AtLink(link)));
  }
  return WriteListFile(content, routine);
}

void UndoStore::DropVoidLines(const char* routine) {
  if (voided_.empty()) return;
  std::string content;
  if (!platform::ReadWholeFile(list_file_, content)) return;  // the notes still tell
  std::string kept;
  for (const UndoEntry& entry : undo_file::Parse(content).entries) {
    if (!voided_.contains(undo_file::EntryKey(entry))) kept += undo_file::FormatLine(entry);
  }
  if (WriteListFile(kept, routine)) voided_.clear();
}

bool UndoStore::WriteListFile(const std::string& content, const char* routine) {
  writers::SafeWriteRequest request;
  request.path = list_file_;
  request.routine = routine;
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
  SettleCopies();
  // A file put back now has nothing left for Undo to put back: its entry
  // leaves the list before the walk, as a reading of the list drops it.
  if (PutBackInterruptedRewrites(kRoutine)) DropEntriesThatUndoNothing(ReadNotes(), kRoutine);
  platform::FileStatus status;
  if (!platform::StatPath(list_file_, status) || list_.Count() == 0) {
    DropNotesOfAnEmptyList();
    return 0;
  }
  const std::string failures = failure_file();
  if (platform::StatPathNoFollow(failures, status) &&
      platform::Ops().Unlink(failures.c_str()) != 0) {
    return -1;
  }
  writers::ForgetSweptFolders();
  platform::ForgetFileSystems();
  const undo_file::Notes notes = ReadNotes();
  bool noted_before = false;
  // Walked by link position, not with the list's cursor, which a host that
  // reads the list inside a callback moves. The restored entries leave the
  // list after the walk, in one go: while the host is asked it sees the
  // list whole, as it was.
  const uint32_t count = list_.Count();
  std::vector<bool> restored(count);
  std::unordered_set<std::string> gone;  // copies deleted, forgotten in one go
  for (uint32_t link = 0; link < count; ++link) {
    if (Poll() == 1) break;
    Pulse();
    const auto& entry = *static_cast<const UndoEntry*>(list_.AtLink(link));
    if (entry.state != 1) continue;
    if (NeverNamed(entry, notes)) {
      restored[link] = true;  // nothing was changed, nothing to put back
      continue;
    }
    Seen original;
    if (!Restorable(entry, original)) {
      RecordFailure(entry);
      continue;
    }
    std::optional<platform::FileStatus> found;
    std::optional<writers::ContentDigest> found_digest;
    const Standing standing = StandingOf(entry, original, notes, found, found_digest);
    if (standing == Standing::kChangedSince ||
        (standing == Standing::kAsRunLeftIt && !RestoreOne(entry, found, found_digest))) {
      RecordFailure(entry);
      continue;
    }
    if (!NoteRestored(entry, noted_before)) continue;  // restored, but left listed with its copy
    platform::Ops().Unlink(entry.safe_copy.c_str());
    gone.insert(entry.safe_copy);
    restored[link] = true;
  }
  ForgetCopies(gone);
  list_.RemoveChosen(restored);
  list_.BuildIndex();
  if (!RewriteListFile(kRoutine)) return -1;
  // The list no longer names what was restored; with every entry gone, the
  // notes speak of nothing.
  platform::Ops().Unlink(restored_file().c_str());
  DropNotesOfAnEmptyList();
  return static_cast<int32_t>(list_.Count());
}

}  // namespace tenvik
