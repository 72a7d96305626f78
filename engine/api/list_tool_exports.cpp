#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> ListToolExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(AddStringPair),    TV_EXPORT_ENTRY(UpdateStringPair),
      TV_EXPORT_ENTRY(LoadStringPair),   TV_EXPORT_ENTRY(SaveStringPair),
      TV_EXPORT_ENTRY(GetFindString),    TV_EXPORT_ENTRY(GetReplaceString),
      TV_EXPORT_ENTRY(SortString),       TV_EXPORT_ENTRY(save_replace_list),
      TV_EXPORT_ENTRY(get_replace_value), TV_EXPORT_ENTRY(sort_replace_list),
      TV_EXPORT_ENTRY(load_replace_list),
  };
  return entries;
}

}  // namespace tenvik
