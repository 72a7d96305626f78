#pragma once
// The files a search ahead queues, in the order the run takes them: the
// scan list's selected entries, or the lines of a list file read by a
// reader of its own. Each file carries the position the run's own source
// gives it, so the run takes a file worked on ahead only where both agree.
#include <cstdint>
#include <string>

#include "drivers/list_file_reader.h"
#include "lists/item_list.h"
#include "platform/paths.h"

namespace tenvik::drivers {

struct AheadEntry {
  size_t position = 0;
  std::string path;
  bool sized = false;  // listed with its size
  uint64_t size = 0;
};

class AheadFeed {
 public:
  virtual ~AheadFeed() = default;
  // The next file at or after `from`; false when there is none (for now).
  virtual bool Next(size_t from, AheadEntry& entry) = 0;
  // After a fill: puts back what reading ahead moved, the run's file being at `position`.
  virtual void Rest(size_t position) { (void)position; }
};

// The scan list's selected entries; positions are the list's own.
class ScanListFeed final : public AheadFeed {
 public:
  explicit ScanListFeed(ItemList& scan_list) : scan_list_(scan_list) {}
  bool Next(size_t from, AheadEntry& entry) override;
  // Reading the scan list moves its cursor: it goes back where the run's
  // own reading left it.
  void Rest(size_t position) override;

 private:
  ItemList& scan_list_;
  size_t next_ = 0;
  bool moved_ = false;
};

// The lines of a list file, numbered as the run's own source numbers them
// (empty lines name no file and take no number).
class ListFileFeed final : public AheadFeed {
 public:
  // False when the list file cannot be opened a second time; errno is kept.
  bool Open(const char* list_file);
  bool Next(size_t from, AheadEntry& entry) override;

 private:
  ListFileReader reader_;
  platform::RelativeBase base_;
  std::string line_;
  size_t next_ = 0;
};

}  // namespace tenvik::drivers
