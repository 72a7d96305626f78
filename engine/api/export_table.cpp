/*
 * Merges every export family's entries into one list sorted by number and publishes it as a table
 * holding the ABI version, the entry count and a pointer to the entries.
 */
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "api/exports.h"

namespace tenvik {

namespace {

std::vector<TvExportEntry> CollectEntries() {
  std::vector<TvExportEntry> entries;
  for (auto family : {LifecycleExports(), GenericListExports(), FileExports(), ListToolExports(),
                      PatternExports(), RewriteExports(), ViewExports(), DriverExports()}) {
    entries.insert(entries.end(), family.begin(), family.end());
  }
  std::sort(entries.begin(), entries.end(),
            [](const TvExportEntry& a, const TvExportEntry& b) { return a.number < b.number; });
  return entries;
}

}  // namespace

const TvExportTable& ExportTable() {
  // Both are function-local statics built once on the first call; the vector lives as long as the
  // table, whose data pointer points into it.
  static const std::vector<TvExportEntry> entries = CollectEntries();
  static const TvExportTable table{TV_ABI_VERSION, static_cast<int32_t>(entries.size()),
                                   entries.data()};
  return table;
}

}  // namespace tenvik
