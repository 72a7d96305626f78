/*
 * Supplies shared values for the dialogs: fixed texts looked up by id, a table naming the 128
 * ASCII codes, the program-wide editor command, and the history of find texts together with the
 * routine that loads it into a combo box.
 */
#include "dialogs/pending_services.h"

#include <QComboBox>

namespace tenvik::program {

// Any id not listed gives an empty string.
QString RES(int id) {
  switch (id) {
    case 127: return QStringLiteral("About the author");
    case 128: return QStringLiteral("Mervo Find and Replace was written by Mervo Software.");
    case 147: return QStringLiteral("Mervo Find and Replace");
    case 148: return QStringLiteral("for Linux");
    case 149: return QStringLiteral("Finds, reports and replaces text in many files at once.");
    default: return {};
  }
}

}  // namespace tenvik::program

namespace tenvik::program {

bool get_control_characters(std::vector<CharacterEntry>& table) {
  static const char* const kNames[32] = {
      "Null", "Start of heading", "Start of text", "End of text", "End of transmission",
      "Enquiry", "Positive acknowledgement", "Bell", "Backspace", "Horizontal tab", "Line feed",
      "Vertical tab", "Form feed", "Carriage Return", "Shift out", "Shift in",
      "Data link escape", "Device control character 1", "Device control character 2",
      "Device control character 3", "Device control character 4", "Negative acknowledgement",
      "Synchronous idle", "End of transmission block", "Cancel", "End of medium", "Substitute",
      "Escape", "File separator", "Group separator", "Record separator", "Unit separator"};
  // Only entries 0 to 127 are written; a table shorter than 129 entries is refused and left
  // unchanged.
  if (table.size() < 129) return false;
  for (int code = 0; code < 128; ++code) {
    if (code < 32) {
      // Codes below 32 use caret notation: 9 becomes "^I", named "Horizontal tab".
      table[code] = {QStringLiteral("^") + QChar(code + 64), QString::fromLatin1(kNames[code])};
    } else {
      table[code] = {QString(QChar(code)), code == 127 ? QStringLiteral("Del") : QString(QChar(code))};
    }
  }
  return true;
}

}  // namespace tenvik::program

namespace tenvik::program {

QString& EditorCommand() {
  // A function-local static created on the first call; the Options dialog assigns it through the
  // returned reference.
  static QString command = QStringLiteral("xdg-open %F");
  return command;
}

std::unique_ptr<QStringList>& FindStrings() {
  // Stays null until the first non-empty text is added.
  static std::unique_ptr<QStringList> list;
  return list;
}

void AddToStringList(std::unique_ptr<QStringList>& list, const QString& text) {
  if (text.isEmpty()) return;
  if (!list) list = std::make_unique<QStringList>();
  // A repeated text keeps its first position and is not moved to the newest end.
  if (!list->contains(text)) list->append(text);
}

void LoadComboWithStringList(const QStringList* list, QComboBox* combo, bool select_first) {
  if (list == nullptr || combo == nullptr) return;
  const QString kept = combo->currentText();
  combo->clear();
  // Filled from the end, so the newest text is item 0.
  for (auto it = list->crbegin(); it != list->crend(); ++it) combo->addItem(*it);
  if (select_first) {
    if (combo->count() > 0) combo->setCurrentIndex(0);
  } else {
    // The typed text survives the refill, so after a search the box still shows the text that was
    // searched.
    combo->setEditText(kept);
  }
}

}  // namespace tenvik::program
