/*
 * Puts either a list of files or a plain text on the system clipboard through Qt. Each function
 * runs its work inside Trapped with false as the fallback, and answers false when there is no
 * clipboard.
 */
#include "services/general/clipboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "services/errors/report_error.h"

namespace tenvik::program {

bool CopyFilesToClipboard(const QList<QByteArray>& paths) {
  return Trapped({"modClipboard", "CopyFilesToClipboard"}, false, [&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    QList<QUrl> urls;
    QString text;
    for (const QByteArray& path : paths) {
      const QString name = QFile::decodeName(path);
      urls << QUrl::fromLocalFile(name);
      // Every path ends in a newline, the last one included.
      text += name + QLatin1Char('\n');
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    // The copied-files data is the word "copy", then one encoded URL per line.
    QByteArray copied = "copy";
    for (const QUrl& url : urls) copied += '\n' + url.toEncoded();
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    data->setText(text);
    clipboard->setMimeData(data);  // the clipboard owns it now
    return true;
  });
}

bool CopyTextToClipboard(const QString& text) {
  return Trapped({"modClipboard", "CopyTextToClipboard"}, false, [&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(text);
    return true;
  });
}

}  // namespace tenvik::program
