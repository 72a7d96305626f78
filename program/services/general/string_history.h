#pragma once
// The histories shown in combo boxes (file patterns, folders, searched
// texts): a text is added once (the case counts), and a combo box lists
// the newest first.
#include <QString>
#include <QStringList>

class QComboBox;

namespace tenvik::program {

// Adds `text` at the end unless it is empty or already held.
void AddToStringList(QStringList& list, const QString& text);
// Fills `combo` with the list, newest first. With `select_first` the first
// entry is selected; otherwise the combo box keeps the text it showed.
void LoadComboWithStringList(const QStringList& list, QComboBox* combo, bool select_first);

}  // namespace tenvik::program
