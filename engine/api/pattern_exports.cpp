#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> PatternExports() { return {}; }

}  // namespace tenvik
