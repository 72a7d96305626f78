#include "services/progress/progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "services/errors/report_error.h"
#include "services/progress/interrupt_flag.h"
#include "services/progress/progress_bar.h"
#include "services/windows/elided_path.h"
#include "services/windows/reader_focus.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// The window's geometry in twips.
constexpr int kWidth = 5100, kHeight = 1980;
constexpr int kFrameLeft = 90, kFrameTop = 60, kFrameWidth = 4920, kFrameHeight = 1260;
constexpr int kInnerLeft = 120, kInnerWidth = 4680;
constexpr int kActionTop = 150, kActionHeight = 405;
constexpr int kBarTop = 660, kBarHeight = 375;
constexpr int kTimeTop = 1470, kTimeWidth = 2400, kTimeHeight = 375;
constexpr int kCancelLeft = 3810, kCancelTop = 1440, kCancelWidth = 1200, kCancelHeight = 405;
// How long the window is shown before a reader is told its focus.
constexpr int kFocusToldAfterMs = 500;

QFont ControlFont() { return QFont(QStringLiteral("Arial"), 9); }

}  // namespace

ProgressWindow::ProgressWindow() {
  MakeProgramWindow(this, QStringLiteral("frmProcess"));
  // A run answered "Accept All" reopens it at once, and its end may close it
  // at once: a reader hears Cancel only where the run goes on.
  TellTheFocusOnceShownFor(this, kFocusToldAfterMs);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(DesignCaption());
  auto px = [this](int twips) { return TwipsToPixels(twips, ScreenOf(this)); };

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("FraBack"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(px(kFrameLeft), px(kFrameTop), px(kFrameWidth), px(kFrameHeight));

  // A long action (a path) is shortened in its middle, the file name kept.
  action_ = new PathLabel(frame);
  action_->setObjectName(QStringLiteral("LabAction"));
  action_->setFont(ControlFont());
  action_->setGeometry(px(kInnerLeft), px(kActionTop), px(kInnerWidth), px(kActionHeight));

  bar_ = new ProgressBar(frame);
  bar_->setObjectName(QStringLiteral("picBar"));
  bar_->setFont(ControlFont());
  bar_->setGeometry(px(kInnerLeft), px(kBarTop), px(kInnerWidth), px(kBarHeight));

  time_ = new QLabel(this);
  time_->setObjectName(QStringLiteral("LabTime"));
  time_->setFont(ControlFont());
  time_->setGeometry(px(kFrameLeft + kInnerLeft), px(kTimeTop), px(kTimeWidth), px(kTimeHeight));

  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("ComCancel"));
  cancel_->setFont(ControlFont());
  cancel_->setAutoDefault(false);
  cancel_->setGeometry(px(kCancelLeft), px(kCancelTop), px(kCancelWidth), px(kCancelHeight));
  cancel_->installEventFilter(this);
  connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::ComCancel_Click);

  setFixedSize(px(kWidth), px(kHeight));
}

ProgressWindow::~ProgressWindow() {
  RunTrapped({"frmProcess", "Form_Unload"}, [&] {
    RestorePointer();
    MyError = nullptr;
    Interrupt = nullptr;
  });
}

void ProgressWindow::SetAction(const QString& text) {
  action_->setText(text);
  action_->setToolTip(text);
}

QString ProgressWindow::Action() const { return action_->text(); }

void ProgressWindow::ComCancel_Click() {
  RunTrapped({"frmProcess", "ComCancel_Click"}, [&] {
    if (Interrupt != nullptr) Interrupt->ISet(QStringLiteral("Operator"));
    QCoreApplication::processEvents();
  });
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // Only the command's end closes the window: the frame's close box asks
  // the command to stop, as Cancel does.
  event->ignore();
  ComCancel_Click();
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cancel_) {
    // Under an hourglass the Cancel button is still aimed at with the arrow.
    if (event->type() == QEvent::Enter && QApplication::overrideCursor() != nullptr &&
        !arrow_pushed_) {
      QApplication::setOverrideCursor(Qt::ArrowCursor);
      arrow_pushed_ = true;
    } else if (event->type() == QEvent::Leave) {
      RestorePointer();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ProgressWindow::RestorePointer() {
  if (!arrow_pushed_) return;
  QApplication::restoreOverrideCursor();
  arrow_pushed_ = false;
}

}  // namespace tenvik::program
