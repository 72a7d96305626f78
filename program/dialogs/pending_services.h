#pragma once
// Stand-ins for services that are being built elsewhere; each goes once
// the real service is merged.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QComboBox;

namespace tenvik::program {

QString RES(int id);

struct CharacterEntry {
  QString Keyword;
  QString Description;
};
bool get_control_characters(std::vector<CharacterEntry>& table);

std::unique_ptr<QStringList>& FindStrings();
QString& EditorCommand();
void AddToStringList(std::unique_ptr<QStringList>& list, const QString& text);
void LoadComboWithStringList(const QStringList* list, QComboBox* combo, bool select_first);

}  // namespace tenvik::program
