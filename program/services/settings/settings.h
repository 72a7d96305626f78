#pragma once
// The program's settings: QSettings in the user's scope, organisation
// "Mervo Software", application "Tenvik130". Every value is stored as the
// text's bytes followed by one NUL; a read takes the stored bytes less that
// NUL. Nothing is cached: the windows read and write when they need to.
#include <QByteArray>
#include <QString>

namespace tenvik::program {

// The values of the settings key.
namespace setting {
inline const QString kHide = QStringLiteral("Hide");
inline const QString kEditor = QStringLiteral("Editor");
inline const QString kColumns = QStringLiteral("Columns");
inline const QString kWorkDir = QStringLiteral("WorkDir");
inline const QString kInpDir = QStringLiteral("InpDir");
inline const QString kOutDir = QStringLiteral("OutDir");
inline const QString kUndoDir = QStringLiteral("UndoDir");
// The undo lists kept aside that the user was told of, one full path a line.
inline const QString kKeptUndoListsTold = QStringLiteral("KeptUndoListsTold");
// The mark of the unfinished replace the user was told of.
inline const QString kUnfinishedReplaceTold = QStringLiteral("UnfinishedReplaceTold");
// "1" when the last replace started with Undo on, "0" with Undo off: what
// a replace that did not finish left to undo is told from it.
inline const QString kLastReplaceUndo = QStringLiteral("LastReplaceUndo");
}  // namespace setting

// The longest value that reads back: 4095 bytes, its NUL making 4096.
constexpr int kSettingsValueLimit = 4095;

// The stored text, or `default_value` when the value is missing, too long,
// or the settings file cannot be read (recorded in the error log once a
// session). A file that can be read but not written is read.
QByteArray GetRegistryValue(const QString& name, const QByteArray& default_value);
// True when the value was written; false when the settings file cannot be
// written (recorded in the error log once a session).
bool SetRegistryValue(const QString& name, const QByteArray& value);

// The defaults on this system: "Editor" "xdg-open %F", folders the user's
// home folder with a trailing "/", the others empty.
QByteArray DefaultSetting(const QString& name);
// The user's home folder ending in "/", as bytes.
QByteArray HomeFolder();

}  // namespace tenvik::program
