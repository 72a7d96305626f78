/*
 * Opens a file in the external editor. It first checks that the name can be passed as a program
 * argument and, when asked, that the file exists. Every failure, a refused start included, ends in
 * one error message over `owner`, with the reason on a second line where there is one.
 */
#include "services/general/edit_file.h"

#include <QFile>

#include "services/files/file_problem.h"
#include "services/general/editor_command.h"
#include "services/general/program_values.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

QString WhyNotEditable(const QByteArray& file, bool must_exist) {
  // A program's arguments are text: a name that is not UTF-8 would reach
  // the editor as another name.
  if (QFile::encodeName(QFile::decodeName(file)) != file) {
    return QStringLiteral("Its name is not valid UTF-8 and cannot be handed to the editor.");
  }
  return must_exist ? MissingFileReason(file) : QString();
}

}  // namespace

bool EditFile(QWidget* owner, const QByteArray& file, const QString& shown, bool must_exist) {
  QString reason = WhyNotEditable(file, must_exist);
  // StartEditor runs only when no reason was found. It fills `reason` itself but leaves it empty
  // when the system refuses the start, so the message then has a single line.
  if (reason.isEmpty() && StartEditor(EditorCommand(), file, reason)) return true;
  QString text = QStringLiteral("The file ") + shown + QStringLiteral(" could not be edited !");
  if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
  ShowMessage(owner, text, QStringLiteral("Error editing file"), kIconError);
  return false;
}

}  // namespace tenvik::program
