// File, Import and Export: the scan list (".sfl", one full path a line) and
// the string pairs (".rsl", find text TAB replacement a line) to and from
// list files. The engine reads and writes both formats; the commands choose
// the file, show the program busy while the engine works, and bring the
// views up to date. A failure or an interruption is said; a success is not.
#include <QFile>

#include "main_window/main_window.h"
#include "main_window/tab_control.h"
#include "services/application.h"
#include "services/errors/log_records.h"
#include "services/errors/report_error.h"
#include "services/files/answer_notice.h"
#include "services/files/left_out_notice.h"
#include "services/files/file_problem.h"
#include "services/files/reserved_files.h"
#include "services/general/program_values.h"
#include "services/long_command.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

enum class Transfer { kExportFiles, kExportPairs, kImportFiles, kImportPairs };

constexpr int kSelectFilesTab = 0;
constexpr int kFindReplaceTab = 1;

// Why an import failed, and whether the engine got as far as the lines.
struct ImportFailure {
  QString reason;  // empty where nothing says why
  bool lines_read = false;
};

// What stands at `file`, else what the engine found in it (its record of
// the call, written from byte `log_before` of the error log on).
ImportFailure WhyImportFailed(const QByteArray& file, Transfer what, qint64 log_before) {
  const bool pairs = what == Transfer::kImportPairs;
  // An empty list of files is a list; an empty list of pairs is refused.
  if (QString reason = ListFileReason(file, pairs); !reason.isEmpty()) return {reason, false};
  const QByteArray routine = pairs ? "LoadStringPair" : "LoadFileList";
  const QList<LogRecord> records = ErrorLogRecords(log_before);
  for (qsizetype i = records.size() - 1; i >= 0; --i) {
    if (records[i].routine == routine) {
      return {QString::fromLocal8Bit(records[i].message) + QLatin1Char('.'), true};
    }
  }
  return {{}, true};
}

// What a failed transfer says before the file's name. An import that
// stops at a line it cannot take keeps the entries read before it, and a
// run goes on to use them: it says they are there, as a Cancel does. A
// file that could not be read at all gave the list nothing.
QString FailureLead(Engine& engine, Transfer what, const ImportFailure& failure) {
  if (what == Transfer::kExportFiles || what == Transfer::kExportPairs) {
    return QStringLiteral("The list could not be written to the file:");
  }
  const ListId list = what == Transfer::kImportPairs ? StringPairList : ScanList;
  if (failure.lines_read && engine.GetCount(list, -1) > 0) {
    return QStringLiteral("The import stopped at an error: the list holds the entries read until then from");
  }
  return QStringLiteral("The list could not be read from the file:");
}

}  // namespace

struct MainWindow::ListTransfer {
  const char* routine;
  Transfer what;
  QString dialogTitle;
  QString extension;
  QString filter;  // the first filter pair
  QString progressTitle;
  QString progressAction;
};

void MainWindow::ConnectImportExport() {
  AddMenuCommand(QStringLiteral("M_File_Import_File"), [this] { M_File_Import_File_Click(); });
  AddMenuCommand(QStringLiteral("M_File_Import_String"), [this] { M_File_Import_String_Click(); });
  AddMenuCommand(QStringLiteral("M_File_Export_File"), [this] { M_File_Export_File_Click(); });
  AddMenuCommand(QStringLiteral("M_File_Export_String"), [this] { M_File_Export_String_Click(); });
  // The export items follow their list's selection once the views exist.
  MenuItem(QStringLiteral("M_File_Export_File"))->setEnabled(false);
  MenuItem(QStringLiteral("M_File_Export_String"))->setEnabled(false);
}

void MainWindow::M_File_Export_File_Click() {
  TransferList({"M_File_Export_File_Click", Transfer::kExportFiles,
                QStringLiteral("Select a target file list filename"), QStringLiteral("sfl"),
                QStringLiteral("List files (*.sfl)|*.sfl|"),
                QStringLiteral("Save list of files to scan"),
                QStringLiteral("Now saving the list of files to scan ")});
}

void MainWindow::M_File_Export_String_Click() {
  TransferList({"M_File_Export_String_Click", Transfer::kExportPairs,
                QStringLiteral("Select a target string pair list filename"), QStringLiteral("rsl"),
                QStringLiteral("String list files (*.rsl)|*.rsl|"),
                QStringLiteral("Save list of string pairs"),
                QStringLiteral("Now saving the list of string pairs")});
}

void MainWindow::M_File_Import_File_Click() {
  TransferList({"M_File_Import_File_Click", Transfer::kImportFiles,
                QStringLiteral("Select a file list file"), QStringLiteral("sfl"),
                QStringLiteral("List files (*.sfl)|*.sfl|"),
                QStringLiteral("Load list of files to scan"),
                QStringLiteral("Now loading the list of files to scan ")});
}

void MainWindow::M_File_Import_String_Click() {
  TransferList({"M_File_Import_String_Click", Transfer::kImportPairs,
                QStringLiteral("Select a string pair list file"), QStringLiteral("rsl"),
                QStringLiteral("String list files (*.rsl)|*.rsl|"),
                QStringLiteral("Load list of string pairs"),
                QStringLiteral("Now loading the list of string pairs")});
}

void MainWindow::TransferList(const ListTransfer& transfer) {
  // Logged only: the closing steps leave the window usable.
  RunTrapped({"frmMain", transfer.routine}, [&] {
    const QString file = ChooseBoxFile({transfer.dialogTitle, transfer.extension, transfer.filter},
                                       QStringLiteral("Select"));
    if (file.isEmpty()) return;
    const QByteArray name = QFile::encodeName(file);
    const bool import = transfer.what == Transfer::kImportFiles ||
                        transfer.what == Transfer::kImportPairs;
    if (!import && !OutputMayBeWritten(this, name)) return;
    if (import && !PathsAnswer(this, {name})) return;
    Engine& engine = app_.engine();
    const int interrupts_before = app_.engineHost().InterruptsTaken();
    const qint64 log_before = ErrorLogSize();
    int32_t result = 0;
    {
      LongCommand frame(
          CommandProgress{app_, ui.Bar, transfer.progressTitle, transfer.progressAction}, this);
      switch (transfer.what) {
        case Transfer::kExportFiles: result = engine.SaveFileList(name); break;
        case Transfer::kExportPairs: result = engine.SaveStringPair(name, true); break;
        case Transfer::kImportFiles: result = engine.LoadFileList(name, m_flags); break;
        case Transfer::kImportPairs: result = engine.LoadStringPair(name); break;
      }
      frame.EngineReturned();
      switch (transfer.what) {
        case Transfer::kExportFiles:
          VL_File->Refresh();
          VL_File->SetAll();
          break;
        case Transfer::kExportPairs:
          VL_String->Refresh();
          VL_String->SetAll();
          break;
        case Transfer::kImportFiles:
          VL_File->SetCount(std::max(0, engine.GetCount(ScanList, -1)));
          VL_File->SelectAll();
          VL_File->Refresh();
          VL_File->SetAll();
          GetTotalSize(ScanList, m_flags, Panel(QStringLiteral("TOT")));
          GetSelectionSize(ScanList, m_flags, Panel(QStringLiteral("TOTSEL")));
          ui.SSTab->SetTab(kSelectFilesTab);
          break;
        case Transfer::kImportPairs:
          VL_String->SetCount(std::max(0, engine.GetCount(StringPairList, -1)));
          VL_String->Refresh();
          VL_String->SetAll();
          ui.SSTab->SetTab(kFindReplaceTab);
          break;
      }
    }
    // The list filled, on the page brought to the front, has the focus,
    // wherever the import started: the user does not Tab across the page
    // to reach it.
    if (transfer.what == Transfer::kImportFiles) picFile_GotFocus();
    if (transfer.what == Transfer::kImportPairs) VL_String->GetFocus();
    const QString crlf = QStringLiteral("\r\n");
    // The engine answers an interruption with 0 or -1: a Cancel taken counts first.
    if (app_.engineHost().InterruptsTaken() != interrupts_before) {
      ShowMessage(this,
                  (import ? QStringLiteral("The import was interrupted: the list holds the entries read until then from")
                          : QStringLiteral("The export was interrupted: this file may hold only part of the list:")) +
                      crlf + crlf + file,
                  import ? QStringLiteral("Import interrupted") : QStringLiteral("Export interrupted"),
                  kIconWarning);
    } else if (result == -1) {
      const ImportFailure failure = import ? WhyImportFailed(name, transfer.what, log_before) : ImportFailure{};
      ShowMessage(this,
                  FailureLead(engine, transfer.what, failure) + crlf + crlf + file +
                      (failure.reason.isEmpty() ? QString() : crlf + failure.reason),
                  import ? QStringLiteral("Import error") : QStringLiteral("Export error"),
                  kIconError);
    } else if (const QString left_out = import ? LeftOutFileSystems(log_before) : QString();
               !left_out.isEmpty()) {
      TellLeftOut(this, left_out);  // its files are listed, flagged as not queried
    }
  });
}

}  // namespace tenvik::program
