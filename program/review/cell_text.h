#pragma once
// An engine text as a list cell or a status panel shows it: the bytes up to
// the first NUL, as UTF-8, without leading and trailing blanks.
#include <QByteArray>
#include <QString>

namespace tenvik::program {

inline QString CellText(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == QLatin1Char(' ')) ++first;
  while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

}  // namespace tenvik::program
