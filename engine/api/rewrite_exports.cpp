#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> RewriteExports() { return {}; }

}  // namespace tenvik
