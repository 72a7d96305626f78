/*
 * Reads and writes the "Columns" setting, one digit per column, to and from ColumnFlags. Reading
 * forces three columns on, and writing always stores the first character as "1".
 */
#include "services/general/column_setting.h"

namespace tenvik::program {

ColumnsReading ReadColumnsSetting(const QByteArray& value) {
  ColumnsReading reading;
  reading.well_formed = value.isEmpty() || value.size() == TV_COLUMN_COUNT;
  // Reading "11x1" sets columns 0 and 1 from the digits; "x" marks the value as not well formed
  // and stops the loop, so column 3 stays 0.
  for (int type = 0; type < TV_COLUMN_COUNT && type < value.size(); ++type) {
    const char c = value[type];
    if (c < '0' || c > '9') {
      reading.well_formed = false;
      break;  // this character and the ones after it count as "0"
    }
    reading.flags[static_cast<size_t>(type)] = c != '0' ? 1 : 0;
  }
  // These columns are on whatever the value said, malformed or empty.
  for (const int always : {TV_COL_STATE, TV_COL_FILENAME, TV_COL_PATH}) {
    reading.flags[static_cast<size_t>(always)] = 1;
  }
  return reading;
}

QByteArray ColumnsSettingText(const ColumnFlags& flags) {
  QByteArray text(TV_COLUMN_COUNT, '0');
  // Character 0 is "1" whatever flags holds; any other column is "1" only for a flag of exactly 1.
  text[0] = '1';
  for (int type = 1; type < TV_COLUMN_COUNT; ++type) {
    if (flags[static_cast<size_t>(type)] == 1) text[type] = '1';
  }
  return text;
}

}  // namespace tenvik::program
