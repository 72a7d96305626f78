#pragma once
// Safe copies of the files a replace run changes, and their restoring.
//
// The undo folder holds the undo list file, its ".error" file of failed
// restores and one safe copy per file changed by the last run, named after
// the file with "_" and a number. A file reached twice in one run (a
// duplicate entry, a link, a second hard link) keeps its first copy only.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "lists/item_list.h"
#include "undo/undo_entry.h"
#include "writers/file_status.h"

namespace tenvik {

class UndoStore : public Reporter {
 public:
  UndoStore() : Reporter(throttle_counters()) {}
  ItemList& list() { return list_; }
  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

  // 1 set; 0 when the path names a folder or its folders cannot be made;
  // -1 for an empty path. Missing folders are made with mode 0700.
  int32_t SetUndoFile(const char* path);
  bool has_file() const { return !list_file_.empty(); }
  const std::string& list_file() const { return list_file_; }
  const std::string& folder() const { return folder_; }
  std::string failure_file() const { return list_file_ + ".error"; }
  uint32_t copy_counter() const { return copy_counter_; }

  // Stores the file's safe copy and its line, once per file and run.
  // 1 when stored (or stored before in this run); -1 with a record naming
  // the reason otherwise. `routine` names the records.
  int32_t SafeStore(const char* path, const char* routine);
  // The safe copy taken of a file in this run, or "".
  std::string SafeCopyOf(const writers::FileIdentity& id) const;
  // A rewrite gave the file a new identity: its copy follows it.
  void FileMoved(const writers::FileIdentity& before, const writers::FileIdentity& after);

  // Deletes the store's own files from the undo folder and starts a new run.
  // 1 done; 0 when interrupted (before further files are touched); -1 when
  // there is no undo folder, or (with a record naming `routine`) it cannot
  // be listed or its undo list cannot be deleted.
  int32_t ClearUndoFolder(const char* routine = "ClearUndoFolder");

  // The undo list file into the list: entries read; 0 for a missing or empty
  // file; -1 without a file name, on a malformed line or when interrupted.
  int32_t ReadList();
  // Restores the selected entries: entries left; -1 on failure.
  int32_t Restore();

 private:
  bool Restorable(const UndoEntry& entry);
  bool RestoreOne(const UndoEntry& entry);
  void RecordFailure(const UndoEntry& entry);
  bool RewriteListFile();

  ItemList list_{ItemKind::UndoEntry};
  std::string list_file_;
  std::string folder_;
  uint32_t copy_counter_ = 0;
  std::unordered_map<writers::FileIdentity, std::string, writers::FileIdentityHash> copies_;
};

}  // namespace tenvik
