#pragma once
// The files of a replace run made durable in batches, not one by one. A
// file joins the open batch complete in temporaries: its new content and,
// when one was made for it now, its safe copy. A batch is committed on a
// thread of its own while the run prepares the next files:
//   1. every temporary of the batch flushed, on several threads at once;
//   2. each file checked once more against what was read (a change made
//      meanwhile by another program is not overwritten: its copy goes);
//   3. in file order, each safe copy's line appended to the undo list and
//      the copy named after it, then the list and the undo folder flushed
//      once;
//   4. what each file will be noted beside the undo list, flushed once;
//   5. in file order, each file checked a last time and its new content
//      renamed over it, the original then checked again (a change that
//      came between the check and the rename is put back: the file is
//      told as changed and its copy goes; see StagedRewrite::Rename);
//   6. each folder of the batch flushed once.
// So every file still has its copy and line durable before its new
// content, and is whole-old or whole-new whenever the run stops. A failed
// flush fails exactly the files it covered; every file's outcome comes
// back through its own future, for the run to tell in file order.
#include <cstddef>
#include <future>
#include <memory>
#include <vector>

#include "undo/undo_store.h"
#include "writers/flush_pool.h"
#include "writers/grouped_append.h"
#include "writers/staged_rewrite.h"

namespace tenvik::drivers {

class GroupCommit {
 public:
  // `threads`: how many flushes run at once (0: the batches are committed
  // on the calling thread, one step after the other).
  GroupCommit(UndoStore* undo, writers::GroupedAppend& list_lines, writers::GroupedAppend& notes,
              int threads);
  // Commits the open batch and waits for every batch.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // A file for the open batch: its staged copy (null when it has none to
  // make now) and its staged rewrite (null: the copy alone). Its commit,
  // once its batch is through.
  std::shared_future<writers::Commit> Add(std::shared_ptr<UndoStore::StagedCopy> copy,
                                          std::shared_ptr<writers::StagedRewrite> rewrite);
  size_t open_files() const { return open_.size(); }
  // The open batch goes to be committed.
  void Submit();

 private:
  struct Member {
    std::shared_ptr<UndoStore::StagedCopy> copy;
    std::shared_ptr<writers::StagedRewrite> rewrite;
    std::promise<writers::Commit> promise;
    writers::Commit commit;
    UndoStore::CopyOutcome copy_outcome;
    bool going = true;  // no step has failed it
    uint64_t ticket = 0;
    // Its safe copy failed: the file is left unchanged, told for want of it.
    void CopyLost() {
      if (!going || !rewrite) return;
      rewrite->Abandon();
      commit.copy_missing = true;
      going = false;
    }
  };
  using Batch = std::vector<std::shared_ptr<Member>>;
  void Commit(Batch& batch);
  void Flush(Batch& batch);
  void PlaceCopies(Batch& batch);
  void NoteChanges(Batch& batch);
  void FlushFolders(Batch& batch);
  // `step` for every index below `count`, on the flush threads and this one.
  void InParallel(size_t count, const std::function<void(size_t)>& step);

  UndoStore* undo_;
  writers::GroupedAppend& list_lines_;
  writers::GroupedAppend& notes_;
  Batch open_;
  writers::FlushPool flushers_;
  // Last: batches are committed one after the other, in the run's order,
  // and its thread ends before what it uses goes.
  writers::FlushPool committer_;
};

}  // namespace tenvik::drivers
