#include "main_window/undo_notice_texts.h"

#include <QFile>
#include <QStringList>
#include <utility>

#include "services/errors/data_folder.h"
#include "services/files/file_problem.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Shown(const QByteArray& path) { return ShownPath(QFile::decodeName(path)); }

QString Capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// One or more undo lists the engine could not read, kept aside as files.
QString DamagedListsText(const QStringList& kept) {
  return QStringLiteral(
             "An undo list that could not be read (damaged, or not written by this program)") +
         kCrLf + QStringLiteral("was kept aside, as it was, in the file:") + kCrLf + kCrLf +
         kept.join(kCrLf) + kCrLf + kCrLf +
         QStringLiteral("A new undo list took its place: Undo last changes cannot restore") +
         kCrLf + QStringLiteral("the files a kept list names.");
}

QString KeptUnder(const QByteArray& kept) {
  return QStringLiteral("It was kept aside, as it was, under the name:") + kCrLf + kCrLf +
         Shown(kept);
}

}  // namespace

QString StoppedRewritesText(const QList<StoppedRewrite>& stopped) {
  QStringList put_back, found;
  for (const StoppedRewrite& rewrite : stopped) {
    if (rewrite.put_back) {
      // What else is worth knowing, on a line of its own.
      QString put = Shown(rewrite.path);
      if (!rewrite.found.isEmpty())
        put += kCrLf + QStringLiteral("(") + Shown(rewrite.found) + QStringLiteral(")");
      put_back << put;
    } else {
      // Where the earlier content is kept, on a line of its own, and where
      // the new content is, on the next: two paths make a line too wide.
      QString what = Shown(rewrite.found);
      if (const qsizetype last = what.lastIndexOf(QStringLiteral("; ")); last > 0) {
        what.replace(last, 2, QStringLiteral(";") + kCrLf);
      }
      const QString fresh = QStringLiteral(" and its new content in ");
      if (const qsizetype at = what.lastIndexOf(fresh); at > 0) {
        what.replace(at, 1, kCrLf);
      }
      found << Shown(rewrite.path) + kCrLf + QStringLiteral("(") + what + QStringLiteral(")");
    }
  }
  QString text;
  if (!put_back.isEmpty()) {
    text += QStringLiteral(
                "The file(s) it was rewriting in place when it stopped were put back "
                "as they were:") +
            kCrLf + put_back.join(kCrLf) + kCrLf + kCrLf;
  }
  if (!found.isEmpty()) {
    text += QStringLiteral("The file(s) it was rewriting in place were not put back:") + kCrLf +
            found.join(kCrLf) + kCrLf + kCrLf;
  }
  return text;
}

KeptAsideNotice DescribeKeptAside(const QList<QByteArray>& kept) {
  const QByteArray list = UndoListPath();
  // Only the list's own name keeps a file aside (the undo list the engine
  // could not read); anything else kept (a folder, a link, a pipe) may
  // have stood there or at one of the list's files, as the engine's
  // record of it says.
  QStringList damaged_lists;
  struct Other {
    QByteArray path;  // where it was kept
    QByteArray from;  // where it stood
    QString kind;     // "a folder", "a link", ...: "" once it is gone
  };
  QList<Other> others;
  QList<LogRecord> records;
  bool records_read = false;
  bool list_kept = false;
  for (const QByteArray& path : kept) {
    const QString kind = KindAt(path);
    if (kind == QStringLiteral("a file")) {
      damaged_lists << Shown(path);
      list_kept = true;
      continue;
    }
    if (!records_read) records = ErrorLogRecords();
    records_read = true;
    const QByteArray from = KeptFrom(records, path);
    list_kept = list_kept || from == list;
    others.append({path, from, kind});
  }
  QStringList paragraphs;
  if (!damaged_lists.isEmpty()) paragraphs << DamagedListsText(damaged_lists);
  for (const auto& [path, from, kind] : others) {
    // Gone since it was kept (the user removed it): named all the same.
    const QString what = Capitalised(kind.isEmpty() ? QStringLiteral("something") : kind);
    if (from == list) {
      paragraphs << what + QStringLiteral(" stood at the undo list's name:") + kCrLf + kCrLf +
                        Shown(list) + kCrLf + kCrLf + KeptUnder(path) + kCrLf + kCrLf +
                        QStringLiteral("A new undo list took its place.");
    } else if (!from.isEmpty()) {
      QString paragraph = what +
                          QStringLiteral(
                              " stood at the name of a file the undo list keeps "
                              "beside it:") +
                          kCrLf + kCrLf + Shown(from) + kCrLf + kCrLf + KeptUnder(path);
      if (!list_kept) {
        paragraph += kCrLf + kCrLf +
                     QStringLiteral(
                         "The undo list itself was sound: Undo last changes restores "
                         "the files it") +
                     kCrLf + QStringLiteral("names, as before.");
      }
      paragraphs << paragraph;
    } else {
      paragraphs << what +
                        QStringLiteral(
                            " that stood in the undo folder was kept aside, as it was, "
                            "under the name:") +
                        kCrLf + kCrLf + Shown(path);
    }
  }
  return {list_kept ? QStringLiteral("Undo list kept aside")
                    : QStringLiteral("Kept aside in the undo folder"),
          paragraphs.join(kCrLf + kCrLf)};
}

}  // namespace tenvik::program
