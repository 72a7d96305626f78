#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> DriverExports() { return {}; }

}  // namespace tenvik
