#pragma once
// The external editor command (the "Editor" setting, "xdg-open %F" by
// default). Its first word is the program, the rest its arguments: words
// are separated by blanks or tabs, and double quotes keep a word with
// blanks together ("/opt/My Editor/edit" -n "%F"). Only then are "%F" (the
// file's full path), "%P" (its folder) and "%N" (its name) replaced inside
// each argument, in one pass, so a file name stays one argument whatever
// it holds and is never read as part of the command. The program is
// started directly, never through a shell.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace tenvik::program {

struct EditorLaunch {
  QString program;
  QStringList arguments;
  // Why the command cannot be used (a message for the user); empty when it can.
  QString error;
};

// Splits `command` and fills in `file` (no file system access).
EditorLaunch parse_editor_command(const QString& command, const QByteArray& file);

// Starts the editor on `file`. An empty command, an unclosed quote, a
// program that cannot be found or started is shown in a message box over
// `owner`, and nothing starts. True when the editor was started.
bool StartEditor(const QString& command, const QByteArray& file, QWidget* owner);

}  // namespace tenvik::program
