#include "api/exports.h"

namespace tenvik {

std::span<const TvExportEntry> ListToolExports() { return {}; }

}  // namespace tenvik
