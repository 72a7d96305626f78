#include "drivers/group_commit.h"

#include <atomic>
#include <cerrno>
#include <map>

#include "platform/paths.h"
#include "writers/folder_sync.h"

namespace tenvik::drivers {

GroupCommit::GroupCommit(UndoStore* undo, writers::GroupedAppend& list_lines,
                         writers::GroupedAppend& notes, int threads)
    : undo_(undo),
      list_lines_(list_lines),
      notes_(notes),
      flushers_(threads > 1 ? threads - 1 : 0),
      committer_(threads > 0 ? 1 : 0) {}

GroupCommit::~GroupCommit() { Submit(); }

std::shared_future<writers::Commit> GroupCommit::Add(
    std::shared_ptr<UndoStore::StagedCopy> copy, std::shared_ptr<writers::StagedRewrite> rewrite) {
  auto member = std::make_shared<Member>();
  member->copy = std::move(copy);
  member->rewrite = std::move(rewrite);
  std::shared_future<writers::Commit> commit = member->promise.get_future().share();
  open_.push_back(std::move(member));
  return commit;
}

void GroupCommit::Submit() {
  if (open_.empty()) return;
  auto batch = std::make_shared<Batch>(std::move(open_));
  open_.clear();
  committer_.Submit<bool>([this, batch] {
    Commit(*batch);
    return true;
  });
}

void GroupCommit::InParallel(size_t count, const std::function<void(size_t)>& step) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) step(i);
    return true;
  };
  // The helpers handed `work` run on this frame: it is left only once every
  // one of them is done, however it is left.
  struct Helpers {
    std::vector<std::shared_future<bool>> started;
    ~Helpers() {
      for (const auto& helper : started) helper.wait();
    }
  } helpers;
  if (flushers_.overlapped()) {
    helpers.started.reserve(16);
    for (size_t h = 1; h < count && h <= 16; ++h) {
      helpers.started.push_back(flushers_.Submit<bool>(work));
    }
  }
  work();
}

void GroupCommit::Commit(Batch& batch) {
  Flush(batch);
  // A file changed while the batch was flushed gets no copy listed.
  for (const auto& member : batch) {
    if (member->going && member->rewrite) {
      member->going = member->rewrite->StillAsChecked(member->commit);
    }
  }
  PlaceCopies(batch);
  NoteChanges(batch);
  // Each checked once more right before its own rename, after every flush.
  for (const auto& member : batch) {
    if (member->going && member->rewrite) member->going = member->rewrite->Rename(member->commit);
  }
  FlushFolders(batch);
  for (const auto& member : batch) {
    if (member->going && member->rewrite) member->rewrite->Written(member->commit);
    member->promise.set_value(member->commit);
  }
}

void GroupCommit::Flush(Batch& batch) {
  // Each file's content and copy: the file system joins flushes that wait
  // together into one commit of its journal.
  InParallel(batch.size() * 2, [&](size_t i) {
    Member& member = *batch[i / 2];
    if (i % 2 == 0) {
      if (member.rewrite && !member.rewrite->Flush(member.commit)) member.going = false;
    } else if (member.copy) {
      member.copy_outcome = undo_->FlushStaged(*member.copy);
    }
  });
}

void GroupCommit::PlaceCopies(Batch& batch) {
  std::vector<Member*> placed;
  for (const auto& member : batch) {
    if (!member->copy) continue;
    UndoStore::CopyOutcome& outcome = member->copy_outcome;
    if (!member->going && outcome.record.empty()) {
      // Left unchanged: its copy is never listed.
      undo_->DiscardStaged(*member->copy);
      continue;
    }
    if (outcome.record.empty() &&
        undo_->PlaceStaged(*member->copy, list_lines_, member->ticket, outcome)) {
      placed.push_back(member.get());
      continue;
    }
    undo_->SettleStaged(*member->copy, outcome);
    member->CopyLost();
  }
  // One flush of the list and its folder for every line; a failed one
  // fails the lines it covered.
  for (Member* member : placed) {
    UndoStore::CopyOutcome& outcome = member->copy_outcome;
    undo_->ListedStaged(*member->copy, list_lines_.Flush(member->ticket), outcome);
    const bool stored = outcome.stored;
    undo_->SettleStaged(*member->copy, outcome);
    if (!stored) member->CopyLost();
  }
}

void GroupCommit::NoteChanges(Batch& batch) {
  auto fail = [](Member& member) {
    member.going = member.rewrite->Fail(member.commit, errno, "noting its new state for undo");
  };
  std::vector<Member*> noted;
  for (const auto& member : batch) {
    if (!member->going || !member->rewrite || !member->rewrite->notes) continue;
    if (!member->rewrite->notes.append(
            writers::ExactNoteOf(member->rewrite->written, member->rewrite->digest),
            member->ticket)) {
      fail(*member);
      continue;
    }
    noted.push_back(member.get());
  }
  for (Member* member : noted) {
    if (!member->rewrite->notes.flush(member->ticket)) fail(*member);
  }
}

void GroupCommit::FlushFolders(Batch& batch) {
  std::map<std::string, std::vector<Member*>> folders;
  // Also where an original was put back.
  for (const auto& member : batch) {
    if (member->rewrite && member->rewrite->renamed()) {
      folders[platform::FolderToOpen(member->rewrite->target)].push_back(member.get());
    }
  }
  std::vector<std::pair<const std::string, std::vector<Member*>>*> each;
  for (auto& folder : folders) each.push_back(&folder);
  InParallel(each.size(), [&](size_t i) {
    // Any of its files names the folder.
    if (writers::SyncFolderOf(each[i]->second.front()->rewrite->target)) return;
    for (Member* member : each[i]->second) {
      if (member->going) {
        member->commit.folder_record = writers::FolderNotFlushed(member->rewrite->named);
      }
    }
  });
}

}  // namespace tenvik::drivers
