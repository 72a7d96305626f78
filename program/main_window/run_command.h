#pragma once
// What sets one of the six run commands apart (block or string Find,
// Report and Replace): its kind, its texts, the pattern it sets and the
// driver it calls. MainWindow::RunLongCommand (run_commands.cpp) runs every
// one of them through the same steps.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "main_window/main_window.h"
#include "services/engine/run_options.h"

namespace tenvik::program {

enum class RunKind { kFind, kReport, kReplace };

// The inputs of one run, read from the window when it starts.
struct RunInputs {
  ReplaceOptions options;    // the search flags; undo and numbering for replace
  QByteArray reportFile;     // report runs only
  const ListFileRun* listFile = nullptr;  // null: the selected scan-list files
};

struct MainWindow::RunCommand {
  const char* routine;
  RunKind kind;
  QString progressTitle;
  QString progressAction;
  QString errorTitle;
  QString errorText;
  // The message after a run over a list file.
  QString doneTitle;
  QString doneSentence;
  // What the undo question names: "block" or "string".
  QString what;
  // Sets the engine's patterns once the command's frame stands; false ends
  // the command (the user said No to a question).
  std::function<bool()> prepare;
  // Calls the driver and answers its result (-1 failure).
  std::function<int32_t(const RunInputs&)> drive;
};

}  // namespace tenvik::program
