/*
 * Turns a control's Tag text into its four resize factors. ParseTagFactors splits the text on
 * commas, checks the item count and hands each of the first four items to ParseFactor, which reads
 * a plain number or a quotient. The first item that fails ends the parse, with its message in
 * failure.
 */
#include "services/layout/tag_factors.h"

#include <QStringList>

namespace tenvik::program {

namespace {

// One item: a number, or two with "/" between (only the text before a
// second "/" counts); an empty item is 0.
std::optional<double> ParseFactor(const QString& item, QString* failure) {
  const QString text = item.trimmed();
  if (text.isEmpty()) return 0.0;
  const QStringList parts = text.split(QLatin1Char('/'));
  bool ok = false;
  // Both parts are trimmed, so " 1 / 3 " reads as 0.333….
  const double numerator = parts[0].trimmed().toDouble(&ok);
  if (!ok) {
    if (failure) *failure = QStringLiteral("Type mismatch in the factor \"%1\"").arg(text);
    return std::nullopt;
  }
  if (parts.size() == 1) return numerator;
  const double divisor = parts[1].trimmed().toDouble(&ok);
  if (!ok) {
    if (failure) *failure = QStringLiteral("Type mismatch in the factor \"%1\"").arg(text);
    return std::nullopt;
  }
  if (divisor == 0) {
    if (failure) *failure = QStringLiteral("Division by zero");
    return std::nullopt;
  }
  return numerator / divisor;
}

}  // namespace

std::optional<TagFactors> ParseTagFactors(const QString& tag, QString* failure) {
  TagFactors factors;
  // A blank tag is no error; every factor stays 0.
  if (tag.trimmed().isEmpty()) return factors;
  const QStringList items = tag.split(QLatin1Char(','));
  // Five items pass and the fifth is never read, so "1,0,1,0,x" succeeds while six items fail.
  if (items.size() > 5) {
    if (failure) *failure = QStringLiteral("Subscript out of range");
    return std::nullopt;
  }
  double* targets[] = {&factors.left, &factors.top, &factors.width, &factors.height};
  // Missing items keep 0: "1/2" gives left 0.5 and leaves top, width and height at 0.
  for (int k = 0; k < 4 && k < items.size(); ++k) {
    const std::optional<double> factor = ParseFactor(items[k], failure);
    if (!factor) return std::nullopt;
    *targets[k] = *factor;
  }
  return factors;
}

}  // namespace tenvik::program
