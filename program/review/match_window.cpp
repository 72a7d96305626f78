#include "review/match_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "review/form_controls.h"
#include "review/match_view_widget.h"
#include "review/review_images.h"
#include "review/viewer_call_guard.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/layout/splitter_bar.h"
#include "services/layout/window_resizer.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/elided_path.h"
#include "services/windows/names_told.h"
#include "services/windows/owner_gate.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmMatch";

// The splitter's margins from the edges of fraBack, in twips.
constexpr double kSplitterLeftLimit = 4250;
constexpr double kSplitterRightLimit = 6900;

QString LineCountText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
}

}  // namespace

MatchWindow::MatchWindow(Application& app, QWidget* owner)
    : ProgramDialog(QStringLiteral("frmMatch")), app_(app), engine_(app.engine()) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  SetOwner(this, owner);
  setFont(ReviewFont());
  CreateControls();
  LayOutControls();
  ConnectHandlers();
  new ViewerCallGuard(this);
  Form_Load();
}

MatchWindow::~MatchWindow() { RunUnloadSteps(); }

void MatchWindow::Form_Load() {
  m_loading = true;
  m_status = -1;
  RunTrapped({kModule, "Form_Load"}, [&] {
    m_resizer = InitResizerObj(this, kModule);
    AllowLowerByResizer(this, *m_resizer);
    InitSplitterObj();
    InitMatchVirtualList();
    // The row width lives in the engine for as long as the program runs.
    const int width = engine_.get_view_hex_width();
    const bool hex = width > 0;
    if (hex) c_.txtHexNbr->setText(QString::number(width));
    c_.chkHexa->setChecked(hex);  // its handler only runs its closing steps now
    SetHexControls(hex);
    m_obj->Initialize();
    VL_Match->SetAll();
  });
  m_loading = false;
}

bool MatchWindow::InitSplitterObj() {
  return Trapped({kModule, "InitSplitterObj", "", true}, false, [&] {
    m_splitter = new SplitterBar(this);
    m_splitter->m_error = &ProgramErrors();
    m_splitter->m_resizer = m_resizer.get();
    m_splitter->m_form = this;
    m_splitter->m_do_x = true;
    m_splitter->m_limit_l = kSplitterLeftLimit;
    m_splitter->m_limit_r = kSplitterRightLimit;
    m_splitter->set_container(c_.fraBack);
    m_splitter->set_anchor(c_.picSplitV1);
    m_splitter->set_splitter(c_.picSplitVS1);
    m_splitter->Add_left(c_.fraMatch);
    m_splitter->Add_Right(c_.fraView);
    m_splitter->AttachMouse();
    m_splitter->SettleWithinMargins();
    return true;
  });
}

bool MatchWindow::Initialize(const QString& p_filename, int /*p_mode*/, QWidget* p_frm) {
  m_initializing = true;
  const bool ready = Trapped({kModule, "Initialize"}, false, [&] {
    m_status = -1;
    if (IsUnloaded()) return false;
    m_owner = p_frm;
    if (m_owner) OwnerGate::SetEnabled(m_owner, false);
    VL_Match->SetCount(VL_Match->GetCnt());
    VL_Match->Refresh();
    VL_Match->SetAll();
    // A reader is told the new names: the window keeps its place between
    // two files, and one that keeps names would announce the last file's.
    RenameTold(this, [&] {
      setWindowTitle(p_filename);
      // Shortened in its middle to the frame's width, the file name kept.
      ShowPathInTitle(c_.fraView, p_filename);
    });
    UpdateLineCount();
    m_obj->Paint(0, 0, ShowLines(), FixedFont());
    VL_Match->SetActiveItem(0);
    VL_Match->SetHotItem(0);
    VL_Match->SetVisible(0);
    set_navigation(0);
    // The arrows step from the first match: they read it from the start,
    // though the view shows it under review only once a move reaches it.
    DescribeArrows(0, m_obj->LineOfMatch(0));
    // The separator lives in the engine; the options show it without a rebuild.
    const QByteArray separator = engine_.get_view_separator();
    if (separator == "\r\n") {
      c_.optCrLf->setChecked(true);
    } else if (separator == "\n") {
      c_.optLf->setChecked(true);
    } else {
      c_.optCrLf->setChecked(false);
      c_.optLf->setChecked(false);
    }
    // Keys go to the list first: a key meant for the last file's buttons
    // never decides this one.
    if (VL_Match->hWnd() != nullptr) VL_Match->hWnd()->setFocus(Qt::OtherFocusReason);
    return true;
  });
  m_initializing = false;
  return ready;
}

void MatchWindow::set_navigation(int index) {
  RunTrapped({kModule, "set_navigation", "", true}, [&] {
    const int count = VL_Match->GetCnt();
    bool previous = false;
    bool next = false;
    if (count == 1) {
      previous = next = true;
    } else if (index != -1) {
      previous = index != 0;
      next = index + 1 != count;
    }
    SetArrowsEnabled(previous, next);
  });
}

void MatchWindow::SetArrowsEnabled(bool previous, bool next) {
  // A control disabled while it has the focus hands it down the window
  // (to "Save matches"): a keyboard user stepping through the matches stays
  // on the arrow pressed, or on the other one where the pressed one ends.
  QPushButton* const arrows[] = {c_.comPrevious, c_.comNext};
  const bool enabled[] = {previous, next};
  for (int i = 0; i < 2; ++i) {
    if (enabled[i]) arrows[i]->setEnabled(true);
  }
  for (int i = 0; i < 2; ++i) {
    if (enabled[i]) continue;
    if (focusWidget() == arrows[i] && enabled[1 - i]) arrows[1 - i]->setFocus(Qt::OtherFocusReason);
    arrows[i]->setEnabled(false);
  }
}

void MatchWindow::UpdateLineCount() {
  c_.labLine->setText(LineCountText(engine_.get_view_line_count()));
}

void MatchWindow::Decide(int status, const char* routine) {
  RunTrapped({kModule, routine, "", true}, [&] {
    m_status = status;
    hide();
  });
}

void MatchWindow::Form_Resize() {
  ApplyResize(m_resizer.get(), m_resizing, kModule, m_splitter);
}

void MatchWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceStatusBar(c_.StatusBar, this);
  if (!m_loading) Form_Resize();
}

void MatchWindow::UnloadSteps() {
  const bool done = RunTrapped({kModule, "Form_Unload"}, [&] {
    state_images_ = ImageList();
    header_images_ = ImageList();
    delete m_splitter;
    m_splitter = nullptr;
    m_resizer.reset();
    delete VL_Match;
    VL_Match = nullptr;
    // Detaches the engine's view from this window and drops its layout.
    delete m_obj;
    m_obj = nullptr;
  });
  if (!done && m_owner) {
    OwnerGate::SetEnabled(m_owner, true);
    m_owner = nullptr;
  }
}

void MatchWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // The window has no cancel button.
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // No default button: Enter presses the button that has the focus.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
        button->click();
      }
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool MatchWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == c_.txtHexNbr) {
    switch (type) {
      case QEvent::KeyPress: return HexNumberKey(static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
        // Selected after the press that gave the focus has placed the caret.
        QMetaObject::invokeMethod(c_.txtHexNbr, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
      case QEvent::FocusOut:
        if (c_.txtHexNbr->text().isEmpty()) c_.txtHexNbr->setText(QStringLiteral("16"));
        return false;
      default: return false;
    }
  }
  if (type == QEvent::MouseButtonDblClick) {
    // The second press of a double click is no second decision: the window
    // may already show the next file under the pointer.
    for (QPushButton* button : {c_.comSkipFile, c_.comDoFile, c_.comSkipAll, c_.comDoAll}) {
      if (watched == button) return true;
    }
  }
  if (type == QEvent::MouseMove && (watched == c_.comNext || watched == c_.comPrevious)) {
    WriteHint(QStringLiteral("Use also arrow keys in the list to navigate through matches"));
  }
  return false;
}

void MatchWindow::ConnectHandlers() {
  connect(c_.comSkipFile, &QPushButton::clicked, this, [this] { Decide(0, "comSkipFile_Click"); });
  connect(c_.comDoFile, &QPushButton::clicked, this, [this] { Decide(1, "comDoFile_Click"); });
  connect(c_.comSkipAll, &QPushButton::clicked, this, [this] { Decide(2, "comSkipAll_Click"); });
  connect(c_.comDoAll, &QPushButton::clicked, this, [this] { Decide(3, "comDoAll_Click"); });
  for (QPushButton* button : {c_.comSkipFile, c_.comDoFile, c_.comSkipAll, c_.comDoAll}) {
    button->installEventFilter(this);
  }
  for (QPushButton* button : {c_.comNext, c_.comPrevious}) {
    button->setMouseTracking(true);
    button->installEventFilter(this);
  }

  connect(c_.ComSelectAll, &QPushButton::clicked, this, [this] { BulkSelection(1); });
  connect(c_.ComDeselectAll, &QPushButton::clicked, this, [this] { BulkSelection(0); });
  connect(c_.ComInvert, &QPushButton::clicked, this, [this] { BulkSelection(-1); });
  connect(c_.comNext, &QPushButton::clicked, this, [this] { MoveToMatch(1, "comNext_Click"); });
  connect(c_.comPrevious, &QPushButton::clicked, this,
          [this] { MoveToMatch(-1, "comPrevious_Click"); });
  connect(m_obj, &MatchViewWidget::MouseDown, this, &MatchWindow::m_obj_MouseDown);
  connect(m_obj, &MatchViewWidget::MouseMove, this, &MatchWindow::m_obj_MouseMove);

  connect(c_.chkHexa, &QCheckBox::toggled, this, [this] { chkHexa_Click(); });
  connect(c_.comHexNbr, &QPushButton::clicked, this, [this] { comHexNbr_Click(); });
  c_.txtHexNbr->installEventFilter(this);
  connect(c_.optCrLf, &QRadioButton::toggled, this,
          [this](bool checked) { optSeparator_Click(c_.optCrLf, checked); });
  connect(c_.optLf, &QRadioButton::toggled, this,
          [this](bool checked) { optSeparator_Click(c_.optLf, checked); });
  connect(c_.chkLines, &QCheckBox::toggled, this, [this] { RepaintWithFlags(); });
  connect(c_.chkFont, &QCheckBox::toggled, this, [this] { RepaintWithFlags(); });
  connect(c_.comSave, &QPushButton::clicked, this, [this] { comSave_Click(); });
}

void MatchWindow::WriteHint(const QString& text) { c_.panText->setText(text); }

bool MatchWindow::ShowLines() const { return c_.chkLines->isChecked(); }
bool MatchWindow::FixedFont() const { return c_.chkFont->isChecked(); }

}  // namespace tenvik::program
