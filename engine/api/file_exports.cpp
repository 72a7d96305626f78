#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> FileExports() { return {}; }

}  // namespace tenvik
