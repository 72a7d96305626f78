// The main window's load and unload steps. Loading hands the engine its
// callbacks and starts it, sets up the program-wide services on this
// window (error log and indicator, resizer and splitter bars, chronometer,
// progress monitor, undo list), shows the splash, reads "Editor" and
// "Columns", builds the three list views, opens the folder tree on
// "WorkDir", selects the first tab, brings the enabling in line, fills the
// pattern history, centres the window and hides the list-file frames.
// Unloading stores the tree's folder as "WorkDir", releases everything,
// ends the engine and unloads every other window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "dialogs/splash_window.h"
#include "main_window/folder_tree.h"
#include "main_window/main_window.h"
#include "main_window/status_panels.h"
#include "main_window/tab_control.h"
#include "review/match_reviewer.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/errors/undo_folder_records.h"
#include "services/general/column_setting.h"
#include "services/general/program_values.h"
#include "services/general/string_history.h"
#include "services/layout/splitter_bar.h"
#include "services/layout/splitter_grip.h"
#include "services/layout/window_resizer.h"
#include "services/messages/center_form.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

void MainWindow::Load() {
  if (loaded_ || unloaded_) return;
  m_resizing = true;
  m_loading = true;
  QString columns_problem;
  RunTrapped({"frmMain", "Form_Load", "", true}, [&] {
    app_.engineHost().SetQuestionOwner(this);
    reviewer_ = std::make_unique<MatchViewerReviewer>(app_, this);
    app_.engineHost().SetMatchReviewer(reviewer_.get());
    app_.StartEngine();

    InitErrorObj();
    InitInterruptObj();
    InitResizerObj();
    InitSplitterObj();
    InitChronoObj();
    InitMonitorObj();
    InitUndoObj();

    SplashWindow::ShowAtStartup(this);  // unless "Hide" is "1"
    LoadEditorCommand();

    const QByteArray columns = GetRegistryValue(setting::kColumns, QByteArray());
    const ColumnsReading reading = ReadColumnsSetting(columns);
    ProgramColumnFlags() = reading.flags;
    m_flags = reading.flags;
    if (!reading.well_formed) {
      columns_problem = QStringLiteral("The setting \"Columns\" (\"%1\") is not ten digits: it was read as \"%2\"")
                            .arg(QString::fromUtf8(columns), QString::fromLatin1(ColumnsSettingText(reading.flags)));
    }

    InitListVirtualList(ProgramColumnFlags());
    InitFileVirtualList(ProgramColumnFlags());
    InitStringVirtualList();
    SetPanels(ProgramColumnFlags());

    for (SplitterGrip* across : {ui.picSplitV1, ui.picSplitV2}) across->setCursor(Qt::SplitHCursor);
    for (SplitterGrip* down : {ui.picSplitH1, ui.picSplitH2}) down->setCursor(Qt::SplitVCursor);

    OpenFolderTree();

    ui.SSTab->SetTab(0);
    SSTab_Click(0);

    ui.txtError->hide();
    // Reported after the indicator was reset, so that it shows.
    if (!columns_problem.isEmpty()) {
      ReportError(columns_problem, QStringLiteral("Reading the displayed columns"),
                  QStringLiteral("frmMain"), QStringLiteral("Form_Load"), false);
    }

    set_block_access();
    set_numbering_access();
    txtStringFind_Change();
    txtTagEnd_Change();
    txtTagStart_Change();
    txtBlockReplace_Change();
    txtBlockFind_Change();

    FillPatternHistory();
    set_input_file_access();
    set_output_file_access();
    CenterForm(this, nullptr);
  });
  // Also after a failure above.
  m_resizing = false;
  set_IOFiles_access(false);
  // Its opening size is known only now: on a screen smaller than designed it
  // comes down to the screen's available area and opens inside it.
  FitLeastSizeToScreen(this, m_resizer);
  CenterForm(this, nullptr);
  loaded_ = true;
}

bool MainWindow::InitErrorObj() {
  return app_.SetUpErrorLog(this, ui.txtError);
}

bool MainWindow::InitInterruptObj() {
  return Trapped({"frmMain", "InitInterruptObj", "Initializing Interrupt Object", true}, false, [&] {
    app_.interrupt().IReset();
    return true;
  });
}

bool MainWindow::InitChronoObj() {
  return Trapped({"frmMain", "InitChronoObj", "Error Initializing Chronometer Object", true}, false, [&] {
    QLabel* panel = Panel(QStringLiteral("TIM"));
    if (panel == nullptr) throw std::runtime_error("The status bar has no panel \"TIM\"");
    app_.chronometer().Panel = panel;
    return true;
  });
}

bool MainWindow::InitMonitorObj() {
  return Trapped({"frmMain", "InitMonitorObj", "Initializing Monitor Object", true}, false, [&] {
    ProgressMonitor& monitor = app_.monitor();
    monitor.OFrm = this;
    monitor.m_bar = ui.Bar;
    return true;
  });
}

bool MainWindow::InitUndoObj() {
  return Trapped({"frmMain", "InitUndoObj", "Initializing undo object", true}, false, [&] {
    const QByteArray folder = GetRegistryValue(setting::kUndoDir, DefaultSetting(setting::kUndoDir));
    SetRegistryValue(setting::kUndoDir, folder);
    // Naming the list puts back the files a crash left half rewritten in
    // place; only the engine's records tell which (told once the window
    // stands).
    const qint64 log_before = ErrorLogSize();
    const bool set = SetUndoList();
    stopped_rewrites_ = StoppedRewrites(ErrorLogRecords(log_before));
    return set;
  });
}

bool MainWindow::SetUndoList() {
  const QByteArray list = UndoListPath();
  undo_list_set_ = !list.isEmpty() && app_.engine().SetUndoFile(list) > 0;
  return undo_list_set_;
}

void MainWindow::OpenFolderTree() {
  // The folder's exact bytes: its name need not be UTF-8.
  const QByteArray work_dir = GetRegistryValue(setting::kWorkDir, DefaultSetting(setting::kWorkDir));
  // A folder that no longer exists gives way to the home folder.
  if (!ui.treFolder->SetCurrentFolder(work_dir)) ui.treFolder->SetCurrentFolder(QDir::homePath());
  SetShownFolder(ui.treFolder->CurrentFolderPath());
}

void MainWindow::FillPatternHistory() {
  for (const char* pattern : {"*.shtml", "*.htm;*.html", "*.html", "*.htm", "*.xml", "*.php",
                              "*.cgi", "*.pl", "*.css", "*.txt", "*.*"}) {
    AddToStringList(m_patterns, QString::fromLatin1(pattern));
  }
  LoadComboWithStringList(m_patterns, ui.cboFolderFile, false);
}

void MainWindow::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (!loaded_) return;
  RunTrapped({"frmMain", "Form_Unload", "", true}, [&] {
    QByteArray folder = ui.treFolder->CurrentFolderPath();
    if (!folder.isEmpty()) {
      if (!folder.endsWith('/')) folder += '/';
      SetRegistryValue(setting::kWorkDir, folder);
    }

    m_panel = nullptr;
    m_form = nullptr;
    m_list = nullptr;
    for (VirtualListView** view : {&VL_List, &VL_File, &VL_String}) {
      delete *view;
      *view = nullptr;
    }
    app_.errors().CForm = nullptr;
    app_.errors().m_object = nullptr;
    app_.interrupt().IReset();
    for (SplitterBar** splitter : {&m_splitter_h1, &m_splitter_h2, &m_splitter_v1, &m_splitter_v2}) {
      delete *splitter;
      *splitter = nullptr;
    }
    m_tab_ctrlobj = nullptr;
    m_resizer.Frm = nullptr;
    m_resizer.RootControl = ControlNode();
    app_.chronometer().Shutdown();
    app_.chronometer().Panel = nullptr;
    app_.monitor().Shutdown();
    app_.monitor().OFrm = nullptr;
    app_.monitor().m_bar = nullptr;
    app_.engineHost().SetMatchReviewer(nullptr);
    reviewer_.reset();
    app_.engineHost().SetQuestionOwner(nullptr);
    FindStrings().clear();
    m_patterns.clear();

    app_.StopEngine();
    UnloadOtherWindows();
  });
}

void MainWindow::UnloadOtherWindows() {
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : LoadedWindows()) windows << window;
  for (const QPointer<QWidget>& window : windows) {
    if (window == nullptr || window == this) continue;
    UnloadForm(window);
    QCoreApplication::processEvents();
  }
}

}  // namespace tenvik::program
