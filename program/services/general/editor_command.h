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

namespace tenvik::program {

struct EditorLaunch {
  QString program;
  QStringList arguments;
  // Why the command cannot be used (a message for the user); empty when it can.
  QString error;
};

// Splits `command` and fills in `file` (no file system access).
EditorLaunch parse_editor_command(const QString& command, const QByteArray& file);

// Starts the editor on `file`; true when it started. Otherwise nothing
// starts and `reason` says why where the program can tell: an empty
// command, an unclosed quote, a program that cannot be found. A start the
// system refuses leaves it empty. Windows show the failure through EditFile
// (edit_file.h).
bool StartEditor(const QString& command, const QByteArray& file, QString& reason);

}  // namespace tenvik::program
