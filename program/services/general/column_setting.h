#pragma once
// The setting "Columns": which file-list columns are shown, one character
// per column type ("0" hidden, any other digit shown), ten in all. The
// state, file name and path columns are always shown.
#include <QByteArray>

#include "services/engine/engine.h"

namespace tenvik::program {

struct ColumnsReading {
  ColumnFlags flags{};
  // The value was empty or ten digits; otherwise only its leading digits
  // were taken and the rest counted as "0".
  bool well_formed = true;
};

// An empty value stands for "0000000000".
ColumnsReading ReadColumnsSetting(const QByteArray& value);
// The ten characters that store `flags` (the state column always "1").
QByteArray ColumnsSettingText(const ColumnFlags& flags);

}  // namespace tenvik::program
