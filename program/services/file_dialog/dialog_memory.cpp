#include "services/file_dialog/dialog_memory.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>

#include "services/files/path_place.h"

namespace tenvik::program {

namespace {

// A place the dialog may ask about: not a local file ("file:" stands for
// the machine's drives), or one on a local file system.
bool Answers(const QString& address) {
  const QUrl url(address);
  return !url.isLocalFile() || url.toLocalFile().isEmpty() || PlaceOf(url.toLocalFile()).local;
}

}  // namespace

void PrepareDialogMemory(const QString& start_folder) {
  QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
  settings.beginGroup(QStringLiteral("FileDialog"));
  settings.setValue(QStringLiteral("lastVisited"), QUrl::fromLocalFile(start_folder).toString());
  for (const QString& key : {QStringLiteral("history"), QStringLiteral("shortcuts")}) {
    const QStringList kept = settings.value(key).toStringList();
    QStringList answering;
    for (const QString& address : kept) {
      if (Answers(address)) answering << address;
    }
    if (answering != kept) settings.setValue(key, answering);
  }
}

}  // namespace tenvik::program
