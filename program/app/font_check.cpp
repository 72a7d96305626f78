/*
 * Checks at start that the fonts the windows are drawn with are installed, and shows a warning for
 * each one that is not. IsFontPresent asks a resolver (fontconfig by default) which family a name
 * is drawn with. It counts the font present when the answer is the name itself or one of the
 * families listed as drawn with the same metrics. CheckFonts checks RequiredFonts in order and
 * shows one error box per missing font.
 */
#include "app/font_check.h"

#include <fontconfig/fontconfig.h>

#include <map>

#include "services/errors/report_error.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

// This name is never looked up: IsFontPresent counts it present before asking the resolver.
const QString kDialogFont = QStringLiteral("MS Sans Serif");

// Families drawn with the same metrics as the named one.
const std::map<QString, QStringList>& MetricCompatible() {
  // Keys are the names asked for; values are the families a resolver may answer instead that still
  // count as that font.
  static const std::map<QString, QStringList> table{
      {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
      {QStringLiteral("Courier New"),
       {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")}},
      {QStringLiteral("Times New Roman"),
       {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")}},
  };
  return table;
}

QString MissingFontText(const QString& font) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("The '") + font + QStringLiteral("' Font could not be found on your system !") +
         crlf + crlf + QStringLiteral("Mervo Find and Replace might not display Text and Labels correctly") +
         crlf + QStringLiteral("if this font is not installed");
}

}  // namespace

QString FontconfigFamily(const QString& family) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
  // Configuration substitutions and defaults are applied before matching, so the answer is the
  // family the system would actually draw, e.g. "Arial" may come back as "Liberation Sans".
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  QString answer;
  FcChar8* name = nullptr;
  // With no match, or a match without a family, the answer stays empty, which never equals a
  // nonempty name, so the font counts as missing.
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
    answer = QString::fromUtf8(reinterpret_cast<const char*>(name));
  }
  // `name` points into `match`, so it is copied into `answer` before `match` is destroyed.
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return answer;
}

bool IsFontPresent(const QString& name, const FontResolver& resolve) {
  // false is the answer handed to Trapped for a check that fails.
  return Trapped({"modGeneral", "IsFontPresent", "Error Identifying Fonts"}, false, [&] {
    if (name == kDialogFont) return true;
    const QString resolved = resolve(name);
    // Exact comparison: the case counts, so "arial" answered for "Arial" does not pass here.
    if (resolved == name) return true;
    const auto compatible = MetricCompatible().find(name);
    // Example: "Courier New" resolved to "Cousine" counts as present; resolved to any family
    // outside its list, or asked for a name with no entry, it counts as missing.
    return compatible != MetricCompatible().end() && compatible->second.contains(resolved);
  });
}

QStringList RequiredFonts() {
  return {QStringLiteral("Arial"), QStringLiteral("Courier New"), kDialogFont};
}

void CheckFonts(const FontResolver& resolve) {
  for (const QString& font : RequiredFonts()) {
    if (IsFontPresent(font, resolve)) continue;
    MessageRequest request;
    request.message = MissingFontText(font);
    request.title = QStringLiteral("'") + font + QStringLiteral("' Font not available");
    request.icon = kIconError;
    request.buttons = kAnswerOk;
    request.focus = 0;
    DisplayMessage(request);
  }
}

}  // namespace tenvik::program
