/*
 * Wraps two engine lookups by list and index in the module's error trap. An index below 0 yields
 * an empty array, and the engine is never called for it.
 */
#include "services/general/engine_items.h"

#include "services/errors/report_error.h"

namespace tenvik::program {

QByteArray GetFullNameByItem(Engine& engine, ListId list, int32_t item) {
  return Trapped({"modGeneral", "GetFullNameByItem", "", true}, QByteArray(), [&] {
    return item < 0 ? QByteArray() : engine.GetFullName(list, item);
  });
}

QByteArray GetFilenameByItem(Engine& engine, ListId list, int32_t item) {
  return Trapped({"modGeneral", "GetFilenameByItem", "", true}, QByteArray(), [&] {
    return item < 0 ? QByteArray() : engine.GetFilename(list, item);
  });
}

}  // namespace tenvik::program
