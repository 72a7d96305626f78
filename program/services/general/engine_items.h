#pragma once
// An entry's path or name fetched from the engine by list and index;
// empty for an index below 0 (the engine is not asked).
#include <QByteArray>
#include <cstdint>

#include "services/engine/engine.h"

namespace tenvik::program {

QByteArray GetFullNameByItem(Engine& engine, ListId list, int32_t item);
QByteArray GetFilenameByItem(Engine& engine, ListId list, int32_t item);

}  // namespace tenvik::program
