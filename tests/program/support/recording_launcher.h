#pragma once
// The launch seam of the tests: notes every program start and web page
// instead of starting anything, and answers as told.
#include <QStringList>

#include "services/general/program_launcher.h"

namespace tenvik::testing {

class RecordingLauncher : public program::ProgramLauncher {
 public:
  // Each start as "program|argument|argument...".
  QStringList started;
  QStringList opened;
  // What the starts answer: false stands for a program that cannot start.
  bool answer = true;

  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started << (QStringList{program} + arguments).join(QLatin1Char('|'));
    return answer;
  }
  bool OpenUrl(const QUrl& url) override {
    opened << url.toString();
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
