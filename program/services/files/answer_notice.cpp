/*
 * Turns the probe's per-path silences into a yes or no. PathsAnswer asks SilencesOf first, while
 * PathsAnswered takes answers already gathered. The first silent path ends the walk with one
 * warning over `owner`.
 */
#include "services/files/answer_notice.h"

#include <QFile>

#include "services/messages/display_message.h"

namespace tenvik::program {

bool PathsAnswer(QWidget* owner, const QList<QByteArray>& paths) {
  return PathsAnswered(owner, paths, SilencesOf(paths));
}

bool PathsAnswered(QWidget* owner, const QList<QByteArray>& paths,
                   const QList<std::optional<Silence>>& silences) {
  for (qsizetype i = 0; i < paths.size(); ++i) {
    // `silences` must have at least as many entries as `paths`. Only the first silent path is
    // named; any later ones go unreported.
    if (!silences[i]) continue;
    const QString crlf = QStringLiteral("\r\n");
    ShowMessage(owner,
                QFile::decodeName(paths[i]) + crlf + crlf + DidNotAnswer(*silences[i]) +
                    QStringLiteral(", so nothing was done with this path.") + crlf +
                    QStringLiteral("Try again once it answers."),
                QStringLiteral("No answer"), kIconWarning);
    return false;
  }
  return true;
}

}  // namespace tenvik::program
