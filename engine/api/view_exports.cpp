#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> ViewExports() { return {}; }

}  // namespace tenvik
