/*
 * Turns the editor command setting into a program and its arguments, and starts that program
 * detached. parse_editor_command splits the command with SplitWords and takes the first word as
 * the program. FillIn then puts the file's path, folder and name into the other words. StartEditor
 * checks the program with ProgramExists before Launcher starts it. Problems come back as messages
 * for the user in `reason`.
 */
#include "services/general/editor_command.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "services/errors/report_error.h"
#include "services/files/file_utility.h"
#include "services/general/program_launcher.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The words of `command`; false when a quote is not closed.
bool SplitWords(const QString& command, QStringList& words) {
  // Quotes switch the quoted state and are dropped, and inside quotes blanks belong to the word.
  // Quotes may also join parts: a"b c"d gives the one word "ab cd".
  QString word;
  bool in_word = false;
  bool quoted = false;
  for (const QChar c : command) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      in_word = true;  // "" is an empty word
    } else if (IsBlank(c) && !quoted) {
      // A word is only added once one has started, so runs of blanks make no empty words.
      if (in_word) words << word;
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words << word;
  return !quoted;
}

// `argument` with %F, %P and %N replaced, each read once from the left.
QString FillIn(const QString& argument, const QString& file, const QString& folder,
               const QString& name) {
  // Each value put in is never scanned again, so a file name that holds "%N" stays as it is. An
  // unknown key such as "%x", or a trailing "%", is copied unchanged.
  QString filled;
  for (qsizetype i = 0; i < argument.size(); ++i) {
    if (argument[i] == QLatin1Char('%') && i + 1 < argument.size()) {
      const QChar key = argument[i + 1];
      const QString* value = key == QLatin1Char('F')   ? &file
                             : key == QLatin1Char('P') ? &folder
                             : key == QLatin1Char('N') ? &name
                                                       : nullptr;
      if (value != nullptr) {
        filled += *value;
        ++i;
        continue;
      }
    }
    filled += argument[i];
  }
  return filled;
}

bool ProgramExists(const QString& program) {
  // A program with a slash is checked as a path, relative to the working folder; a bare name is
  // searched for along PATH.
  if (program.contains(QLatin1Char('/'))) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
  }
  return !QStandardPaths::findExecutable(program).isEmpty();
}

}  // namespace

EditorLaunch parse_editor_command(const QString& command, const QByteArray& file) {
  EditorLaunch launch;
  QStringList words;
  if (!SplitWords(command, words)) {
    launch.error = QStringLiteral("The external editor command") + kCrLf + command + kCrLf +
                   QStringLiteral("has a quote that is not closed.");
    return launch;
  }
  // An empty first word, as from a command of only "", counts as no editor set.
  if (words.isEmpty() || words.front().isEmpty()) {
    launch.error = QStringLiteral("No external editor is set.") + kCrLf +
                   QStringLiteral("Please enter an editor command in the options, such as \"xdg-open %F\".");
    return launch;
  }
  launch.program = words.takeFirst();
  // get_filename_with_extension takes no path, so it must follow get_directory on the same object.
  FileUtility parts;
  const QString path = QFile::decodeName(file);
  const QString folder = QFile::decodeName(parts.get_directory(file));
  const QString name = QFile::decodeName(parts.get_filename_with_extension());
  for (const QString& word : words) launch.arguments << FillIn(word, path, folder, name);
  return launch;
}

bool StartEditor(const QString& command, const QByteArray& file, QString& reason) {
  reason.clear();
  return Trapped({"modGeneral", "parse_editor_command", "", true}, false, [&] {
    const EditorLaunch launch = parse_editor_command(command, file);
    if (!launch.error.isEmpty()) {
      reason = launch.error;
      return false;
    }
    // Checking first gives the user a clear message; a start refused after this returns false and
    // leaves `reason` empty.
    if (!ProgramExists(launch.program)) {
      reason = QStringLiteral("The external editor '") + launch.program +
               QStringLiteral("' could not be found.") + kCrLf +
               QStringLiteral("Please check the editor command in the options.");
      return false;
    }
    return Launcher().StartDetached(launch.program, launch.arguments);
  });
}

}  // namespace tenvik::program
