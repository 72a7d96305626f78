#include "main_window/main_window.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>

#include "main_window/control_builder.h"
#include "main_window/file_icons.h"
#include "main_window/menu_layout.h"
#include "main_window/status_panels.h"
#include "main_window/tab_control.h"
#include "review/match_reviewer.h"
#include "services/application.h"
#include "services/progress/progress_bar.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// The window's area for its controls, in twips: the tab control with a
// margin around it. The list-file frames are part of the design; the load
// step hides them and makes the window lower by their height.
constexpr int kClientWidth = 12600;
constexpr int kClientHeight = 9480;
constexpr TwipRect kTabPlace{60, 60, 12480, 9360};

}  // namespace

MainWindow::MainWindow(Application& app) : app_(app) {
  MakeProgramWindow(this, QStringLiteral("frmMain"));
  setWindowTitle(Caption());
  BuildWindow();
  BuildMenus();
  SizeForControls();
  ConnectConcerns();
}

MainWindow::~MainWindow() {
  Unload();
  // Hidden while still whole: hiding moves the focus, and the fields' focus
  // handlers call into this window, which the QWidget destructor (which
  // would hide it otherwise) no longer is.
  hide();
}

QString MainWindow::Caption() { return QStringLiteral("Mervo Find And Replace ") + GetVersion(); }

QLabel* MainWindow::Panel(const QString& key) const { return panels_->Panel(key); }

void MainWindow::BuildWindow() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  ui.SSTab = new TabControl(client);
  ControlBuilder::Place(ui.SSTab, {"SSTab", kTabPlace, "0,0,1,1"});
  BuildSelectFilesTab(ui.SSTab->AddTab(QStringLiteral("Select Files")));
  BuildFindReplaceTab(ui.SSTab->AddTab(QStringLiteral(" Find and Replace")));

  panels_ = new StatusPanels(
      statusBar(), {{"TEXT", 4950, QString(), true},
                    {"REC", 440, QStringLiteral("Sub-folder(s) recursion indicator")},
                    {"CNT", 1440, QStringLiteral("Total number of files")},
                    {"SEL", 1440, QStringLiteral("Number of selected files")},
                    {"TOT", 1000, QStringLiteral("Total size")},
                    {"TOTSEL", 1000, QStringLiteral("Total selected size")},
                    {"TIM", 800, QStringLiteral("Timer")}});
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  panels_->Panel(QStringLiteral("TEXT"))->setMinimumWidth(TwipsToPixels(1440));

  // The progress bar lies over the "TEXT" panel; the monitor shows it
  // while a command runs.
  ui.Bar = new ProgressBar(statusBar());
  ui.Bar->setObjectName(QStringLiteral("Bar"));
  ui.Bar->hide();
  panels_->Overlay(ui.Bar, QStringLiteral("TEXT"), 20);

  // The error indicator: shown while errors were logged since the log was
  // last cleared.
  ui.txtError = new QLabel(QStringLiteral(" Error "), statusBar());
  ui.txtError->setObjectName(QStringLiteral("txtError"));
  ui.txtError->setToolTip(QStringLiteral("An error has been logged (Tools, View error Log)"));
  ui.txtError->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c0392b; }"));
  statusBar()->addPermanentWidget(ui.txtError);
  ui.txtError->hide();
}

void MainWindow::SizeForControls() {
  // The area between the menu bar and the status bar is the designed one.
  const QSize client(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  resize(client.width(), client.height() + menuBar()->sizeHint().height() +
                             statusBar()->sizeHint().height());
  layout()->invalidate();
  layout()->activate();
  const QSize now = centralWidget()->size();
  resize(width() + client.width() - now.width(), height() + client.height() - now.height());
  layout()->invalidate();
  layout()->activate();
}

void MainWindow::ConnectConcerns() {
  ConnectTabsPanels();
  ConnectEnabling();
  ConnectBlockInputs();
  ConnectListFiles();
  ConnectFolderFields();
  ConnectFolderBrowsing();
  ConnectSelectionCommands();
  ConnectScanListPanel();
  ConnectPopupCommands();
  ConnectStringPairPanel();
  ConnectRunCommands();
  ConnectImportExport();
  ConnectProjectReset();
  ConnectUndoMenu();
  ConnectToolsMenu();
  ConnectHelpMenu();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a command runs the owner gate refuses the close before this.
  event->accept();
  Unload();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // What the load step found wrong is told over the window, once it stands.
  if (start_notices_posted_) return;
  start_notices_posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        TellDataFolderProblem();
        TellKeptUndoLists();
        TellUnfinishedReplace();
      },
      Qt::QueuedConnection);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Form_Activate: the first activation ends the loading.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_loading = false;
  // A change of state (maximised, normal again) is laid out by the resize
  // that follows it: until then the window still has its old size, which a
  // layout now would take for the new one (and give the normal window the
  // maximised width).
}

}  // namespace tenvik::program
