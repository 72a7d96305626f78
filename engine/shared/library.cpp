// The shared library's one exported symbol.
#include "api/exports.h"

extern "C" __attribute__((visibility("default"))) const TvExportTable* tenvik130_export_table(void) {
  return &tenvik::ExportTable();
}
