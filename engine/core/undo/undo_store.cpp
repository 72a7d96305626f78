#include "undo/undo_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "text/records.h"
#include "writers/file_copy.h"
#include "writers/folder_sync.h"
#include "writers/grouped_append.h"
#include "writers/in_place/private_copy.h"
#include "writers/safe_write.h"

namespace tenvik {

namespace {

constexpr const char* kStoring = "Storing file for undo";
constexpr const char* kEmptying = "Emptying undo folder";
constexpr uint32_t kClearPollThreshold = 100;
constexpr int kNameAttempts = 1000;
constexpr uint32_t kKeptListNumbers = 100000;

// Makes every missing folder of `folder` with mode 0700; false with errno set.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    platform::FileStatus status;
    if (!platform::StatPath(prefix, status)) {
      if (errno != ENOENT || (platform::Ops().Mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST))
        return false;
    } else if (!status.IsFolder()) {
      errno = ENOTDIR;
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

int32_t UndoStore::SetUndoFile(const char* path) {
  list_file_.clear();
  folder_.clear();
  if (path == nullptr || *path == '\0') return -1;
  const std::string full =
      std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
  if (full.ends_with('/')) return 0;  // names a folder
  // Every copy's path and the list's own go into lines of the list and its
  // notes: a tab or a line break in them would split each line.
  if (full.find_first_of("\t\r\n") != std::string::npos) {
    LogError((full +
              " was not made the undo list: its path holds a tab or a line break, which the "
              "undo list cannot hold")
                 .c_str(),
             "Setting undo file", "SetUndoFile");
    return 0;
  }
  // Whatever stands at the path itself (an undo list, or anything else: a
  // folder, a link, a pipe) is the next run's to read or keep aside; only
  // the folder has to be one.
  platform::FileStatus status;
  if (!platform::StatPathNoFollow(full, status) && errno != ENOENT) return 0;
  if (!MakeFolders(std::string(platform::FolderOf(full)))) return 0;
  list_file_ = full;
  folder_ = platform::FolderOf(full);
  PutBackInterruptedRewrites("SetUndoFile");
  return 1;
}

namespace {

std::string NotStored(const std::string& original, const std::string& why) {
  return original + " could not be stored for undo: " + why + "; it was left unchanged";
}

// The path the file's line names: Undo takes plain absolute paths only, so
// one with "." or ".." parts is listed as the file system resolves it, its
// folder through the real folders (folding ".." by text would be wrong
// after a link) and its own name kept, so a link to a file stays a link. A
// plain path is listed as given: resolving it would cost a lookup of each
// folder for every file. False with errno set.
bool ListedPath(const std::string& original, std::string& listed) {
  if (undo_file::IsPlainAbsolute(original)) {
    listed = original;
    return true;
  }
  char* folder = ::realpath(std::string(platform::FolderOf(original)).c_str(), nullptr);
  if (folder == nullptr) return false;
  listed = platform::JoinPath(folder, platform::NameOf(original));
  std::free(folder);
  return true;
}

// The copy of `original` failed for `why`: the outcome says it both ways.
void Failed(UndoStore::CopyOutcome& outcome, const std::string& original, const std::string& why) {
  outcome.record = NotStored(original, why);
  outcome.reason = why;
}

// Its line could not be added to the list, or made durable there (errno says why).
std::string NotListed(const std::string& list_file) {
  return platform::Reason(errno) + " (adding its line to " + list_file + " and flushing its folder)";
}

}  // namespace

int32_t UndoStore::SafeStore(const char* path, const char* routine) {
  writers::GroupedAppend list_lines;
  std::shared_future<CopyOutcome> stored;
  if (BeginSafeStore(path, routine, list_lines, stored) != 1) return -1;
  if (stored.get().stored) return 1;
  CopyFailed(stored.get(), routine);
  return -1;
}

int32_t UndoStore::BeginSafeStore(const char* path, const char* routine,
                                  writers::GroupedAppend& list_lines,
                                  std::shared_future<CopyOutcome>& stored,
                                  std::optional<std::string_view> content,
                                  std::shared_ptr<StagedCopy>* staged, std::string* refused) {
  if (path == nullptr || *path == '\0' || !has_file()) return -1;
  const std::string original = path;
  auto refuse = [&](const std::string& why) {
    if (refused != nullptr) {
      *refused = why;
    } else {
      LogError(NotStored(original, why).c_str(), kStoring, routine);
    }
    return -1;
  };
  // A tab or line break would split the file's line in the undo list.
  if (original.find_first_of("\t\r\n") != std::string::npos) {
    return refuse("its path holds a tab or a line break");
  }
  if (!original.starts_with('/')) return refuse("its path is not absolute");
  platform::FileStatus status;
  if (!platform::StatPath(original, status)) return refuse(platform::Reason(errno));
  if (!status.IsRegular()) return refuse("it is not a regular file");
  std::string listed;
  if (!ListedPath(original, listed)) {
    return refuse(platform::Reason(errno) + " (resolving its folder)");
  }
  if (listed.find_first_of("\t\r\n") != std::string::npos) {
    return refuse("its path holds a tab or a line break");
  }
  if (copies_.contains(status.id) || pending_.contains(status.id)) {
    // The first copy of this run stands.
    std::promise<CopyOutcome> before;
    before.set_value(CopyOutcome{true, {}, {}, status.id, SafeCopyOf(status.id), KeyOf(status.id)});
    stored = before.get_future().share();
    return 1;
  }
  // Made under a temporary name and renamed once whole: a crash leaves no
  // half copy under a copy's name, only a temporary the next run removes.
  auto copy = std::make_shared<StagedCopy>();
  copy->temporary = platform::JoinPath(folder_, writers::UniqueName(writers::kTemporaryPrefix));
  const mode_t mode = (status.mode & 0777) | 0600;
  copy->fd = content ? writers::WriteFileUnflushed(*content, copy->temporary, mode)
                     : writers::CopyFileUnflushed(original, copy->temporary, mode);
  if (copy->fd < 0) {
    copy->temporary.clear();
    return refuse(platform::Reason(errno) + " (copying it into " + folder_ + ")");
  }
  writers::HoldTemporary(copy->temporary);
  // A second name given to the copy later is one of the engine's files too:
  // the guards know it by this identity. Unknown, the copy is not made.
  platform::FileStatus made;
  if (!platform::StatOpenFile(copy->fd, made)) {
    return refuse(platform::Reason(errno) + " (copying it into " + folder_ + ")");
  }
  made_.Add(made.id);
  copy->entry.original = std::move(listed);
  copy->entry.time = undo_file::TimeNow();
  copy->id = status.id;
  stored = copy->outcome.get_future().share();
  pending_[status.id] = stored;
  if (staged != nullptr) {
    *staged = std::move(copy);
    return 1;
  }
  CommitCopy(*copy, list_lines);
  return 1;
}

void UndoStore::CommitCopy(StagedCopy& copy, writers::GroupedAppend& list_lines) {
  CopyOutcome outcome = FlushStaged(copy);
  uint64_t line = 0;
  if (outcome.record.empty() && PlaceStaged(copy, list_lines, line, outcome)) {
    ListedStaged(copy, list_lines.Flush(line), outcome);
  }
  SettleStaged(copy, std::move(outcome));
}

UndoStore::CopyOutcome UndoStore::FlushStaged(StagedCopy& copy) const {
  platform::FileOps& ops = platform::Ops();
  CopyOutcome outcome;
  outcome.id = copy.id;
  int error = 0;
  if (ops.Fsync(copy.fd) != 0) {
    error = errno;
    writers::CloseQuietly(copy.fd);
  } else if (ops.Close(copy.fd) != 0) {
    error = errno;
  }
  copy.fd = -1;
  if (error != 0) {
    Failed(outcome, copy.entry.original, platform::Reason(error) + " (copying it into " + folder_ + ")");
  }
  return outcome;
}

bool UndoStore::PlaceStaged(StagedCopy& copy, writers::GroupedAppend& list_lines, uint64_t& line,
                            CopyOutcome& outcome) {
  // Named, renamed and listed in file order: the copies are numbered as the
  // files come, and a copy that failed leaves its number to the next.
  const std::string& original = copy.entry.original;
  if (!FreeCopyName(platform::NameOf(original), copy.entry.safe_copy)) {
    Failed(outcome, original, platform::Reason(errno) + " (naming its copy in " + folder_ + ")");
    return false;
  }
  // The line goes first, then the name: a run killed in between leaves a
  // line whose copy is missing (its file was not yet touched, and Undo
  // passes it over), never a copy no line names, which no later run would remove.
  // The list and the folder that names the copy and the list are flushed
  // after (ListedStaged): until they are, a crash after the original
  // changes could keep the new original and lose the copy's name.
  if (!list_lines.Append(list_file_, undo_file::FormatLine(copy.entry), line)) {
    Failed(outcome, original, NotListed(list_file_));
    return false;
  }
  ++copy_counter_;  // a line names it: no other copy takes this number
  if (platform::Ops().Rename(copy.temporary.c_str(), copy.entry.safe_copy.c_str()) != 0) {
    Failed(outcome, original, platform::Reason(errno) + " (copying it to " + copy.entry.safe_copy + ")");
    return false;
  }
  writers::ReleaseTemporary(copy.temporary);
  copy.temporary.clear();
  return true;
}

void UndoStore::ListedStaged(const StagedCopy& copy, bool durable, CopyOutcome& outcome) const {
  if (!durable) {
    Failed(outcome, copy.entry.original, NotListed(list_file_));
    return;
  }
  outcome.stored = true;
  outcome.copy = copy.entry.safe_copy;
  outcome.key = undo_file::EntryKey(copy.entry);
  outcome.fresh = true;
}

void UndoStore::SettleStaged(StagedCopy& copy, CopyOutcome outcome) {
  copy.Settle(std::move(outcome));
}

void UndoStore::DiscardStaged(StagedCopy& copy) { copy.Settle(copy.Discarded()); }

void UndoStore::StagedCopy::Settle(CopyOutcome told) {
  if (fd >= 0) writers::CloseQuietly(fd);
  fd = -1;
  if (!temporary.empty()) {  // never renamed into place
    platform::Ops().Unlink(temporary.c_str());
    writers::ReleaseTemporary(temporary);
    temporary.clear();
  }
  if (!settled) outcome.set_value(std::move(told));
  settled = true;
}

UndoStore::CopyOutcome UndoStore::StagedCopy::Discarded() const {
  CopyOutcome discarded;
  discarded.id = id;
  discarded.discarded = true;
  return discarded;
}

// Never settled (the run ended by an exception): nothing of it stays.
UndoStore::StagedCopy::~StagedCopy() { Settle(Discarded()); }

writers::ChangeNotes UndoStore::NoteChanges(std::shared_future<CopyOutcome> stored,
                                            writers::GroupedAppend& notes) const {
  writers::ChangeNotes change_notes;
  change_notes.append = [stored = std::move(stored), &notes, path = notes_file()](
                            const writers::ChangeNote& note, uint64_t& ticket) {
    const CopyOutcome& copy = stored.get();
    if (!copy.stored) {
      errno = ENOENT;
      return false;
    }
    return notes.Append(path, undo_file::FormatChangeNote(copy.key, note), ticket);
  };
  change_notes.flush = [&notes](uint64_t ticket) { return notes.Flush(ticket); };
  return change_notes;
}

void UndoStore::Void(const CopyOutcome& stored, writers::GroupedAppend& notes,
                     const char* routine) {
  if (stored.discarded) pending_.erase(stored.id);  // never listed: nothing to void
  if (!stored.stored || !stored.fresh) return;
  uint64_t ticket = 0;
  if (!notes.Append(notes_file(), undo_file::FormatVoidNote(stored.key), ticket) ||
      !notes.Flush(ticket)) {
    LogErrorNoThrow((notes_file() + " could not be written: " + platform::Reason(errno) +
                     "; the safe copy " + stored.copy + " of a file left unchanged is kept")
                        .c_str(),
                    kStoring, routine);
    return;
  }
  platform::Ops().Unlink(stored.copy.c_str());
  voided_.insert(stored.key);
  copies_.erase(stored.id);
  keys_.erase(stored.copy);
  pending_.erase(stored.id);
}

std::string UndoStore::KeyOf(const platform::FileIdentity& id) const {
  const auto found = keys_.find(SafeCopyOf(id));
  if (found != keys_.end()) return found->second;
  const CopyOutcome* pending = PendingCopy(id);
  return pending != nullptr && pending->stored ? pending->key : std::string();
}

void UndoStore::CopyFailed(const CopyOutcome& outcome, const char* routine) {
  LogError(outcome.record.c_str(), kStoring, routine);
  ForgetFailedCopy(outcome);
}

void UndoStore::ForgetFailedCopy(const CopyOutcome& outcome) { pending_.erase(outcome.id); }

void UndoStore::SettleCopies() {
  for (const auto& [id, outcome] : pending_) {
    if (outcome.get().stored) Settle(id, outcome.get());
  }
  pending_.clear();
}

void UndoStore::Settle(const platform::FileIdentity& id, const CopyOutcome& outcome) {
  copies_[id] = outcome.copy;
  keys_[outcome.copy] = outcome.key;
}

const UndoStore::CopyOutcome* UndoStore::PendingCopy(const platform::FileIdentity& id) const {
  const auto found = pending_.find(id);
  return found == pending_.end() ? nullptr : &found->second.get();
}

bool UndoStore::FreeCopyName(std::string_view file_name, std::string& path) {
  // Someone else's file under a copy's name is never replaced: the next
  // number is taken.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt, ++copy_counter_) {
    path = platform::JoinPath(folder_, undo_file::SafeCopyName(file_name, copy_counter_));
    platform::FileStatus taken;
    if (!platform::StatPathNoFollow(path, taken)) return errno == ENOENT;
  }
  errno = EEXIST;
  return false;
}

bool UndoStore::PutBackInterruptedRewrites(const char* routine) {
  if (!has_file()) return false;
  bool any = false;
  writers::RecoverPrivateCopies(folder_, routine, [&](const platform::FileIdentity& id) {
    any = true;
    VoidPutBack(id, routine);
  });
  return any;
}

void UndoStore::VoidPutBack(const platform::FileIdentity& id, const char* routine) {
  // A note of the run's before the write (its earlier change of the file)
  // still holds: the file holds that change again, for Undo to put back.
  using Kind = undo_file::EntryNote::Kind;
  for (const auto& [key, notes] : ReadNotes()) {
    if (notes.size() != 1 || notes.front().kind != Kind::kInPlace ||
        notes.front().change.id != id) {
      continue;
    }
    if (!writers::AppendToFile(notes_file(), undo_file::FormatVoidNote(key))) {
      LogErrorNoThrow((notes_file() + " could not be written: " + platform::Reason(errno) +
                       "; the entry of a file put back stays in the undo list")
                          .c_str(),
                      kStoring, routine);
    }
  }
}

std::string UndoStore::SafeCopyOf(const platform::FileIdentity& id) const {
  const auto found = copies_.find(id);
  if (found != copies_.end()) return found->second;
  const CopyOutcome* pending = PendingCopy(id);
  return pending != nullptr && pending->stored ? pending->copy : std::string();
}

void UndoStore::FileMoved(const platform::FileIdentity& before, const platform::FileIdentity& after) {
  if (before == after) return;
  if (const CopyOutcome* pending = PendingCopy(before); pending != nullptr && pending->stored) {
    Settle(before, *pending);
  }
  pending_.erase(before);
  const auto found = copies_.find(before);
  if (found == copies_.end()) return;
  std::string copy = std::move(found->second);
  copies_.erase(found);
  copies_[after] = std::move(copy);
}

writers::UndoHooks UndoStore::Hooks() {
  writers::UndoHooks hooks;
  hooks.existing_copy = [this](const platform::FileIdentity& id) { return SafeCopyOf(id); };
  hooks.private_copy_folder = folder_;
  hooks.file_moved = [this](const platform::FileIdentity& before,
                            const platform::FileIdentity& after) { FileMoved(before, after); };
  return hooks;
}

UndoStore::ListRead UndoStore::ListedCopies(std::vector<std::string>& names,
                                            std::vector<UndoEntry>& kept,
                                            std::string& why) const {
  platform::FileStatus status;
  std::string content;
  if (!platform::StatPathNoFollow(list_file_, status)) {
    if (errno == ENOENT) return ListRead::kListed;
    why = list_file_ + " could not be read: " + platform::Reason(errno);
    return ListRead::kUnreadable;
  }
  if (status.IsRegular() && !platform::ReadWholeFile(list_file_, content)) {
    why = list_file_ + " could not be read: " + platform::Reason(errno);
    return ListRead::kUnreadable;
  }
  const undo_file::Parsed parsed = undo_file::Parse(content);
  if (!status.IsRegular() || !undo_file::IsUndoList(parsed)) return ListRead::kNotAnUndoList;
  const undo_file::Notes notes = ReadNotes();
  for (const UndoEntry& entry : parsed.entries) {
    std::string name(platform::NameOf(entry.safe_copy));
    if (platform::FolderOf(entry.safe_copy) != folder_ || !undo_file::IsSafeCopyName(name)) {
      continue;
    }
    if (OnlyWholeCopyOfATornWrite(entry, notes)) {
      kept.push_back(entry);
    } else {
      names.push_back(std::move(name));
    }
  }
  return ListRead::kListed;
}

bool UndoStore::KeepAside(const std::string& path, std::string& kept) const {
  for (uint32_t number = 1; number <= kKeptListNumbers; ++number) {
    kept = damaged_file(number);
    if (platform::Ops().RenameNoReplace(path.c_str(), kept.c_str()) == 0) {
      // Best effort: the new list's first line flushes the folder again.
      writers::SyncFolderOf(list_file_);
      return true;
    }
    if (errno != EEXIST) return false;  // taken: the next number
  }
  errno = EEXIST;
  return false;
}

int32_t UndoStore::ClearUndoFolder(const char* routine) {
  list_.Clear();
  if (!has_file()) return -1;
  auto fail = [&](const std::string& what) {
    LogError((what + "; the undo folder could not be emptied").c_str(), kEmptying, routine);
    return -1;
  };
  auto fail_with_reason = [&](const std::string& what) {
    return fail(what + ": " + platform::Reason(errno));
  };
  // A file a crash left half rewritten is put back before anything goes.
  if (!writers::RecoverPrivateCopies(folder_, routine)) {
    return fail_with_reason(folder_ + " could not be listed");
  }
  // Not the store's to delete, nor to let block every run: what stands at
  // one of its names and is not what it wrote there (a folder, a link, a
  // pipe, a list it did not write whole) is kept under a name of its own,
  // and the run goes on with a new one.
  auto keep_aside = [&](const std::string& path, const std::string& is_not) {
    std::string kept;
    if (!KeepAside(path, kept)) {
      fail_with_reason(path + is_not + "; it could not be kept aside");
      return false;
    }
    LogError((path + is_not + "; it was kept as " + kept).c_str(), kEmptying, routine);
    return true;
  };
  // The undo list goes first, so that no line of it outlives its copy.
  const std::string list_name(platform::NameOf(list_file_));
  const std::vector<std::string> side_files{list_name + ".changes", list_name + ".error",
                                            list_name + ".restored", list_name + ".running"};
  std::vector<std::string> own{list_name};
  own.insert(own.end(), side_files.begin(), side_files.end());
  std::string why;
  std::vector<UndoEntry> kept_copies;
  switch (ListedCopies(own, kept_copies, why)) {
    case ListRead::kListed: break;
    case ListRead::kUnreadable: return fail(why + "; it was left as it is");
    case ListRead::kNotAnUndoList:
      // The copies it may name stay too.
      if (!keep_aside(list_file_, " is not an undo list")) return -1;
      break;
  }
  for (const UndoEntry& entry : kept_copies) {
    LogError((entry.safe_copy + " was kept: it holds " + entry.original +
              " as it was before a rewrite in place that did not finish, and is the only" +
              " whole copy of it")
                 .c_str(),
             kEmptying, routine);
  }
  platform::FileOps& ops = platform::Ops();
  DIR* dir = ops.OpenDir(folder_.c_str());
  if (dir == nullptr) {
    if (errno != ENOENT) return fail_with_reason(folder_ + " could not be listed");
    // Removed since (a user cleaned the data folder): nothing to empty.
    if (!MakeFolders(folder_)) return fail_with_reason(folder_ + " could not be made again");
    own.clear();
  } else {
    while (const struct dirent* entry = ops.ReadDir(dir)) {
      const auto temporary = writers::ParseOwnName(entry->d_name, writers::kTemporaryPrefix);
      if (temporary && temporary->rest.empty() && writers::LeftBehind(temporary->maker)) {
        own.emplace_back(entry->d_name);
      }
    }
    ops.CloseDir(dir);
  }

  copy_counter_ = 0;
  copies_.clear();
  keys_.clear();
  voided_.clear();
  pending_.clear();
  made_.Clear();
  for (const std::string& name : own) {
    if (PollWith(kClearPollThreshold) == 1) return 0;
    Pulse();
    const std::string path = platform::JoinPath(folder_, name);
    platform::FileStatus status;
    if (!platform::StatPathNoFollow(path, status)) continue;
    if (!status.IsRegular()) {
      // The run would write its notes or mark through it, or wait on it.
      const bool side_file = std::ranges::find(side_files, name) != side_files.end();
      if (side_file && !keep_aside(path, " is not a file of the undo store")) return -1;
      continue;
    }
    // Lines left in the undo list would name the copies of this run, which
    // are numbered from 0 again, as copies of the files of the last one;
    // notes left would speak of them.
    if (ops.Unlink(path.c_str()) != 0 && (name == list_name || name == list_name + ".changes")) {
      return fail_with_reason(path + " could not be deleted");
    }
  }
  return 1;
}

}  // namespace tenvik
