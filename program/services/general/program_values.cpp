/*
 * Each value lives in a function-local static, created on the first call and shared by every
 * caller for the rest of the run.
 */
#include "services/general/program_values.h"

#include "services/settings/settings.h"

namespace tenvik::program {

namespace {

QString ReadEditorSetting() {
  return QString::fromUtf8(
      GetRegistryValue(setting::kEditor, DefaultSetting(setting::kEditor)));
}

}  // namespace

QStringList& FindStrings() {
  static QStringList history;
  return history;
}

QString& EditorCommand() {
  // Read once, on the first call; LoadEditorCommand rereads it.
  static QString command = ReadEditorSetting();
  return command;
}

void LoadEditorCommand() { EditorCommand() = ReadEditorSetting(); }

ColumnFlags& ProgramColumnFlags() {
  static ColumnFlags flags{};
  return flags;
}

}  // namespace tenvik::program
