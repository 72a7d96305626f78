/*
 * Maps fixed entry numbers to the program's display texts through a switch. Any number not listed
 * falls to the default and yields an empty string, which callers must accept.
 */
#include "services/general/string_table.h"

namespace tenvik::program {

QString RES(int id) {
  switch (id) {
    case 127:
      return QStringLiteral("About the author");
    case 128:
      return QStringLiteral("Mervo Find and Replace is written and kept by Mervo Software.");
    case 147:
      return QStringLiteral("Mervo Find and Replace");
    case 148:
      return QStringLiteral("for Linux");
    case 149:
      return QStringLiteral(
          "Finds, reports and replaces text in many files at once, with safe copies "
          "for undoing the last run.");
    default:
      return QString();
  }
}

}  // namespace tenvik::program
