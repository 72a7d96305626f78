#pragma once
// The launch seam of the tests: notes every program start, web page and
// file shown in its folder instead of starting anything, and answers as
// told.
#include <QStringList>

#include "services/general/program_launcher.h"

namespace tenvik::testing {

class RecordingLauncher : public program::ProgramLauncher {
 public:
  // Each start as "program|argument|argument...".
  QStringList started;
  QStringList opened;
  // The same as URLs, which keep every byte of a file name.
  QList<QUrl> opened_urls;
  // Files handed to the file manager, as encoded URLs.
  QStringList shown;
  // What the starts answer: false stands for a program that cannot start.
  bool answer = true;
  // Whether a file manager answers on the session bus.
  bool file_manager = true;

  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started << (QStringList{program} + arguments).join(QLatin1Char('|'));
    return answer;
  }
  bool OpenUrl(const QUrl& url) override {
    opened << url.toString();
    opened_urls << url;
    return answer;
  }
  bool ShowItems(const QUrl& file) override {
    if (!file_manager) return false;
    shown << QString::fromLatin1(file.toEncoded());
    return answer;
  }
};

// Puts a recording launcher in place for as long as it lives.
class LauncherScope {
 public:
  LauncherScope() { program::SetLauncher(&launcher); }
  ~LauncherScope() { program::SetLauncher(nullptr); }
  RecordingLauncher launcher;
};

}  // namespace tenvik::testing
