// The one frame of the six run commands (block and string Find, Report and
// Replace): the checks and questions before anything runs, the report file,
// the long-command frame (hourglass unless the user reviews, chronometer,
// delayed progress display, the window shut), the patterns, the driver
// over the selected scan-list files or the input list file, and the
// outcome: the results window, a message naming the result file, or the
// error message; a replace the user stopped with Cancel is told as stopped
// (stopped_replace.cpp). No run writes a file the program keeps for itself
// (reserved_files.h), and a replace asks before it empties the undo of one
// that did not finish (undo_notices.cpp). Every way out, a failure
// included, gives the window, the pointer, the chronometer and the
// progress display back.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <sys/stat.h>

#include "main_window/numbering_value.h"
#include "main_window/run_command.h"
#include "review/results_window.h"
#include "services/application.h"
#include "services/errors/log_records.h"
#include "services/errors/report_error.h"
#include "services/files/answer_probe.h"
#include "services/files/left_out_notice.h"
#include "services/files/reserved_files.h"
#include "services/files/file_identity.h"
#include "services/long_command.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The paths a list file names, one a line (LF or CR LF); none when it
// cannot be read.
QList<QByteArray> ListedPaths(const QByteArray& list_file) {
  QFile file(QFile::decodeName(list_file));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> paths;
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) paths.append(line);
  }
  return paths;
}

}  // namespace

void MainWindow::ConnectRunCommands() {
  connect(ui.comBlockFind, &QPushButton::clicked, this, &MainWindow::comBlockFind_Click);
  connect(ui.comBlockReport, &QPushButton::clicked, this, &MainWindow::comBlockReport_Click);
  connect(ui.comBlockReplace, &QPushButton::clicked, this, &MainWindow::comBlockReplace_Click);
  connect(ui.comStringFind, &QPushButton::clicked, this, &MainWindow::comStringFind_Click);
  connect(ui.comStringReport, &QPushButton::clicked, this, &MainWindow::comStringReport_Click);
  connect(ui.comStringReplace, &QPushButton::clicked, this, &MainWindow::comStringReplace_Click);
}

bool MainWindow::AskYesNo(const QString& text, const QString& title) {
  MessageRequest request;
  request.message = text;
  request.title = title;
  request.icon = kIconWarning;
  request.buttons = kAnswerYes | kAnswerNo;
  request.focus = kAnswerNo;
  request.referenceForm = this;
  request.owner = this;
  return (DisplayMessage(request) & kAnswerNo) == 0;
}

bool MainWindow::HasFilesToScan(bool from_list_file) {
  const QString title = QStringLiteral("No files to scan");
  if (!from_list_file) {
    if (VL_File != nullptr && VL_File->GetSel() > 0) return true;
    ShowMessage(this, QStringLiteral("No files to scan are currently selected"), title, kIconError);
    return false;
  }
  if (!ui.txtFileInput->text().isEmpty()) return true;
  ShowMessage(this, QStringLiteral("A file containing the list of files to scan must be provided"),
              title, kIconError);
  ui.txtFileInput->setFocus();
  return false;
}

// A numbered replace needs a number in both fields: one that is empty (as
// after a reset) or holds no number would number from 0 or by 0.
bool MainWindow::HasNumberingValues() {
  if (LeadingNumber(ui.TxtSeqNb->text()) && LeadingNumber(ui.TxtIncrement->text())) return true;
  ShowMessage(this,
              QStringLiteral("Numbering needs a start value and an increment." ) + kCrLf +
                  QStringLiteral("Please type a number in the 'Start value' and 'Increment' fields."),
              QStringLiteral("Numbering values missing"), kIconError);
  return false;
}

QByteArray MainWindow::ChooseReportFile(bool from_list_file) {
  const QString file = ChooseBoxFile({QStringLiteral("Select a target report filename"),
                                      QStringLiteral("rep"),
                                      QStringLiteral("List files (*.rep)|*.rep|")},
                                     QStringLiteral("Select"));
  if (file.isEmpty()) return {};
  QByteArray report = QFile::encodeName(file);
  if (!OutputMayBeWritten(this, report)) return {};
  // The engine makes the report file anew: one of the files to scan would be lost.
  if (const std::optional<FileId> id = IdOf(report)) {
    QList<QByteArray> scanned;
    if (from_list_file) {
      scanned = ListedPaths(ui.txtFileInput->text().toUtf8());
    } else {
      Engine& engine = app_.engine();
      const int32_t count = engine.GetCount(ScanList, -1);
      for (int32_t i = 0; i < count; ++i) {
        if (engine.GetState(ScanList, i) == 1) scanned.append(engine.GetFullName(ScanList, i));
      }
    }
    // A file system that may not answer is asked off the window's thread
    // first; a file on one that did not is not asked at all (the run
    // leaves it out too).
    QList<std::optional<Silence>> silences(scanned.size());
    if (!MountTable::Current().AllAnswerLikeADisk()) silences = SilencesOf(scanned);
    for (qsizetype i = 0; i < scanned.size(); ++i) {
      if (silences[i] || IdOf(scanned[i]) != id) continue;
      ShowMessage(this,
                  QStringLiteral("The report file cannot be one of the files to scan:") + kCrLf +
                      kCrLf + file,
                  QStringLiteral("Report file"), kIconError);
      return {};
    }
  }
  return report;
}

void MainWindow::RunLongCommand(const RunCommand& command) {
  RunTrapped({"frmMain", command.routine, "", true}, [&] {
    if (!SafeCopiesCanBeKept(command)) return;
    const bool replace = command.kind == RunKind::kReplace;
    RunInputs inputs;
    ReplaceOptions& options = inputs.options;
    if (replace) {
      options.undo = UndoFlag() == 1;
      if (!options.undo &&
          !AskYesNo(QStringLiteral("The UNDO feature allowing to restore modified files is currently disabled.") + kCrLf +
                        QStringLiteral("If you proceed with %1 replacements, you will not be able to restore").arg(command.what) + kCrLf +
                        QStringLiteral("the modified files !") + kCrLf + kCrLf + UndoOffNote() +
                        QStringLiteral("Are you sure youy want to proceed with %1 replacements ?").arg(command.what),
                    QStringLiteral("Undo feature is disabled"))) {
        return;
      }
    }
    const bool from_list_file = ui.chkFileInput->isChecked();
    // Asks nothing of the engine: checked while the list file's box can
    // still take the focus.
    if (from_list_file && !HasFilesToScan(true)) return;
    // The engine makes the result file anew beside the list file.
    if (from_list_file &&
        !OutputMayBeWritten(this, QFile::encodeName(ui.txtFileInput->text() + QStringLiteral(".rlt")))) {
      return;
    }
    // From here on the window takes no input: a click queued behind this
    // one (the second half of a double click) must not start another run
    // inside this one while the checks below ask the engine.
    LongCommand command_frame(this, false);
    if (!from_list_file && !HasFilesToScan(false)) return;
    const bool numbered = replace && ui.chkNumber->isChecked();
    if (numbered && !HasNumberingValues()) return;
    if (command.kind == RunKind::kReport) {
      inputs.reportFile = ChooseReportFile(from_list_file);
      if (inputs.reportFile.isEmpty()) return;
    }
    if (!UnfinishedUndoMayGo(command)) return;

    options.review = ui.chkPrompt->isChecked();
    options.matchCase = ui.chkCase->isChecked();
    options.wholeWord = ui.chkWord->isChecked();
    options.textCheck = ui.chkCheckBinary->isChecked();
    options.caret = ui.chkControl->isChecked();
    LongCommand frame(CommandProgress{app_, ui.Bar, command.progressTitle, command.progressAction},
                      this, !options.review);
    if (command.prepare && !command.prepare()) return;
    if (numbered) {
      options.numbering = Numbering{ui.TxtSeqKeyword->text().toUtf8(),
                                    NumberingValue(ui.TxtSeqNb->text()),
                                    NumberingValue(ui.TxtIncrement->text()),
                                    ui.ChkReset->isChecked()};
    }
    ListFileRun list_file;
    if (from_list_file) {
      list_file.listFile = QFile::encodeName(ui.txtFileInput->text());
      list_file.resultFile = list_file.listFile + ".rlt";
      inputs.listFile = &list_file;
    }
    if (replace) SetRegistryValue(setting::kLastReplaceUndo, options.undo ? "1" : "0");
    const int interrupts_before = app_.engineHost().InterruptsTaken();
    const qint64 log_before = ErrorLogSize();
    const int32_t result = command.drive(inputs);
    frame.EngineReturned();
    command_frame.EngineReturned();
    VL_File->Refresh();
    if (replace) TellKeptUndoLists();
    // Told before what the run did: the files it left out are among them.
    if (const QString left_out = LeftOutFileSystems(log_before); !left_out.isEmpty()) {
      command_frame.OpenWindow();
      TellLeftOut(this, left_out);
    }

    const QString result_file = ui.txtFileInput->text() + QStringLiteral(".rlt");
    // The engine answers a Cancel with 0 between files and -1 inside one:
    // a Cancel it took is told as a stop, never as a failure.
    if (replace && app_.engineHost().InterruptsTaken() != interrupts_before) {
      if (result == -1 || from_list_file) command_frame.OpenWindow();
      const bool show_undo = TellReplaceStopped(command, result, options.undo,
                                                from_list_file ? result_file : QString());
      if (result != -1 && !from_list_file) ShowResultsWindow(app_, this, result);
      // Once the frames have given the window back: the undo window shuts it again.
      if (show_undo) QMetaObject::invokeMethod(this, [this] { M_File_Undo_Click(); }, Qt::QueuedConnection);
    } else if (result == -1) {
      command_frame.OpenWindow();
      ShowMessage(this, command.errorText, command.errorTitle, kIconError);
    } else if (!from_list_file) {
      ShowResultsWindow(app_, this, result, inputs.reportFile);
    } else {
      command_frame.OpenWindow();
      ShowMessage(this, command.doneSentence + kCrLf + kCrLf + result_file, command.doneTitle,
                  kIconInformation);
    }
  });
}

}  // namespace tenvik::program
