/*
 * Keeps text histories free of duplicates and loads them into combo boxes in reverse, so the
 * newest entry sits at index 0.
 */
#include "services/general/string_history.h"

#include <QComboBox>

#include "services/errors/report_error.h"

namespace tenvik::program {

void AddToStringList(QStringList& list, const QString& text) {
  RunTrapped({"modGeneral", "AddToStringList"}, [&] {
    if (text.isEmpty() || list.contains(text, Qt::CaseSensitive)) return;
    list.append(text);
  });
}

void LoadComboWithStringList(const QStringList& list, QComboBox* combo, bool select_first) {
  RunTrapped({"modGeneral", "LoadComboWithStringList"}, [&] {
    if (combo == nullptr) return;
    // Taken before clearing, because clearing loses the shown text that the branch without
    // select_first restores.
    const QString shown = combo->currentText();
    combo->clear();
    combo->clearEditText();
    for (auto entry = list.crbegin(); entry != list.crend(); ++entry) combo->addItem(*entry);
    if (select_first) {
      if (combo->count() > 0) combo->setCurrentIndex(0);
    } else {
      if (combo->isEditable()) {
        combo->setEditText(shown);
      } else {
        // findText gives -1 when the text is no longer listed, which leaves the box with no
        // selection.
        combo->setCurrentIndex(combo->findText(shown));
      }
    }
  });
}

}  // namespace tenvik::program
