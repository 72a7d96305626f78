/*
 * Builds one window in twips for both the start-up and the About role, fills its texts from the
 * string table in the load step and fits the height to the description. ShowAtStartup and
 * ShowAbout each create a fresh window, run it modal, unload it if it still exists and hand the
 * keyboard back to the owner. UnloadSteps stores the check box in the setting in either role. Ok
 * and the first TmrSplash tick both stop the timer before unloading. Left clicks on the watched
 * labels pass through eventFilter into SequenceClick, which sets steps_; author_timer_ clears
 * them, and a frame double click shows the note only when the last step is set.
 */
#include "dialogs/splash_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/general/string_table.h"
#include "services/messages/center_form.h"
#include "services/messages/display_message.h"
#include "services/messages/message_icons.h"
#include "services/settings/settings.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/owner_activation.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmSplash";
// Milliseconds the start-up window stays; TmrSplash_Timer stops the timer, so it fires once.
constexpr int kSplashMs = 5000;
// Time allowed after the logo click for the rest of the hidden sequence; each logo click restarts
// it, and when it runs out every step is cleared.
constexpr int kAuthorMs = 4000;
// The logo's side in twips; the pixmap is asked for at the label's pixel width once
// SetGeometryTwips has sized it.
constexpr int kLogoTwips = 1440;

// Plain text, so a string-table text shows exactly as stored and is never read as rich text.
QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SplashWindow::SplashWindow() : ProgramDialog(QStringLiteral("frmSplash")) {
  // No title bar here: CustomizeWindowHint without WindowTitleHint. SetAboutRole adds the title
  // hint for the About role.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  setFont(DialogFont());
  // Starting size; FitToTexts later replaces the height and keeps this width.
  ResizeTwips(this, 7200, 3840);

  frame_ = new QFrame(this);
  frame_->setObjectName(QStringLiteral("FraMain"));
  frame_->setFrameShape(QFrame::StyledPanel);
  SetGeometryTwips(frame_, 0, 0, 7200, 3840);

  logo_ = NewLabel(frame_, "ImgLogo");
  SetGeometryTwips(logo_, 240, 360, kLogoTwips, kLogoTwips);
  // Requested after the geometry is set, because the pixmap's size comes from logo_->width() in
  // pixels.
  logo_->setPixmap(MessageIconPixmap(kIconLogo, logo_->width()));

  version_ = NewLabel(frame_, "lblVersion");
  version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetGeometryTwips(version_, 4560, 120, 2400, 255);

  title_ = NewLabel(frame_, "lblTitle");
  title_->setFont(DialogFont(16, true));
  SetGeometryTwips(title_, 1920, 360, 5040, 600);

  auto* line = new QFrame(frame_);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  SetGeometryTwips(line, 1920, 990, 5040, 45);

  platform_ = NewLabel(frame_, "lblPlatform");
  platform_->setFont(DialogFont(10, true));
  SetGeometryTwips(platform_, 1920, 1140, 5040, 330);

  description_ = NewLabel(frame_, "lblDescription");
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetGeometryTwips(description_, 1920, 1620, 5040, 1260);

  hide_ = new QCheckBox(QStringLiteral("Hide this window at next startup"), frame_);
  hide_->setObjectName(QStringLiteral("ChkHide"));
  SetGeometryTwips(hide_, 240, 3255, 4200, 300);

  ok_ = new QPushButton(QStringLiteral("Ok"), frame_);
  ok_->setObjectName(QStringLiteral("ComOk"));
  ok_->setAutoDefault(false);
  SetGeometryTwips(ok_, 5760, 3210, 1200, 375);
  connect(ok_, &QPushButton::clicked, this, [this] { ComOk_Click(); });

  // Only ShowAtStartup starts this timer, so the About window never closes by itself.
  splash_timer_ = new QTimer(this);
  splash_timer_->setObjectName(QStringLiteral("TmrSplash"));
  splash_timer_->setInterval(kSplashMs);
  connect(splash_timer_, &QTimer::timeout, this, [this] { TmrSplash_Timer(); });
  author_timer_ = new QTimer(this);
  author_timer_->setObjectName(QStringLiteral("TmrAuthor"));
  author_timer_->setInterval(kAuthorMs);
  connect(author_timer_, &QTimer::timeout, this, [this] { ResetSequence(); });

  // Only these five widgets feed eventFilter; clicks on the description, the check box or the
  // button never touch the sequence.
  for (QWidget* w : {static_cast<QWidget*>(logo_), static_cast<QWidget*>(platform_),
                     static_cast<QWidget*>(version_), static_cast<QWidget*>(title_),
                     static_cast<QWidget*>(frame_)}) {
    w->installEventFilter(this);
  }
  InstallUnloadKeys(this, kModule, true);

  // An exception while filling the texts is trapped under Form_Load. FitToTexts runs after the
  // texts because the description's height depends on its text.
  RunTrapped({kModule, "Form_Load"}, [&] {
    version_->setText(GetVersion());
    title_->setText(RES(147));
    // Without a title bar, the splash is read by the title it shows.
    setAccessibleName(title_->text());
    platform_->setText(RES(148));
    description_->setText(RES(149));
    FitToTexts();
    CenterForm(this, nullptr);
  });
}

// The description takes the lines its text needs, the check box and the
// button stand below it (or below the logo where that is lower) and the
// window ends under them: no empty band whatever the font's size.
void SplashWindow::FitToTexts() {
  const int gap = TwipsToPixels(240);
  const int margin = TwipsToPixels(255);
  // With word wrap on, heightForWidth gives the height the text needs at the label's fixed width.
  description_->resize(description_->width(), description_->heightForWidth(description_->width()));
  // QRect::bottom is the last pixel row, hence the +1. Example: description bottom 170, logo
  // bottom 120, gap 16: the row starts at 187.
  const int row_top = std::max(description_->geometry().bottom(), logo_->geometry().bottom()) + 1 + gap;
  ok_->move(ok_->x(), row_top);
  // Centres the check box on the button's row: a 25-pixel button and a 17-pixel box put the box 4
  // pixels below row_top.
  hide_->move(hide_->x(), row_top + (ok_->height() - hide_->height()) / 2);
  const int height = ok_->geometry().bottom() + 1 + margin;
  // Fixed, so the user cannot stretch the window back to an empty band.
  setFixedSize(width(), height);
  frame_->resize(frame_->width(), height);
}

SplashWindow::~SplashWindow() { RunUnloadSteps(); }

// In both roles.
void SplashWindow::UnloadSteps() {
  RunTrapped({kModule, "Form_Unload"}, [&] {
    // Written as "1" or "0" on every unload; ShowAtStartup skips the window only on "1".
    SetRegistryValue(setting::kHide, hide_->isChecked() ? "1" : "0");
  });
}

bool SplashWindow::ShowAtStartup(QWidget* main_window) {
  // Any stored value other than "1" shows the window.
  if (GetRegistryValue(setting::kHide, QByteArray()) == "1") return false;
  auto* splash = new SplashWindow;
  SetOwner(splash, main_window);
  // Started before exec, so the five seconds run inside the modal loop.
  splash->TmrSplash()->start();
  // The guard becomes null if the window is deleted while exec runs, so Unload is called only on a
  // live window.
  QPointer<SplashWindow> guard(splash);
  splash->exec();
  if (guard) guard->Unload();
  // The keyboard goes to the main window once it shows, whichever order
  // the desktop tells the splash's closing and the main window's showing in.
  ReactivateOwner(main_window);
  return true;
}

void SplashWindow::ShowAbout(QWidget* main_window) {
  auto* about = new SplashWindow;
  // setWindowFlags hides a widget, so the role has to be set before the window is shown.
  about->SetAboutRole();
  CenterForm(about, main_window);
  SetOwner(about, main_window);
  QPointer<SplashWindow> guard(about);
  about->exec();
  if (guard) guard->Unload();
  ReactivateOwner(main_window);
}

void SplashWindow::SetAboutRole() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("About Mervo Find and Replace"));
  setAccessibleName(QString());  // read by its title bar's caption
  hide_->hide();
}

void SplashWindow::ComOk_Click() {
  RunTrapped({kModule, "ComOk_Click"}, [&] {
    // Stopped first, so a pending tick cannot unload the window a second time.
    splash_timer_->stop();
    Unload();
  });
}

void SplashWindow::TmrSplash_Timer() {
  RunTrapped({kModule, "TmrSplash_Timer"}, [&] {
    splash_timer_->stop();
    Unload();
  });
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release on a watched label feeds the sequence; the frame reacts only to double
  // clicks.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched != frame_) {
    SequenceClick(watched);
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == frame_) {
    FraMain_DblClick();
  }
  // Nothing is consumed here; the event goes on to the base class's filter.
  return QDialog::eventFilter(watched, event);
}

void SplashWindow::ResetSequence() {
  author_timer_->stop();
  for (bool& step : steps_) step = false;
}

// Each click moves the sequence on only when the step before it is done;
// any other click starts it over.
void SplashWindow::SequenceClick(QObject* label) {
  // A logo click always sets step 0 and restarts the timer. It does not clear later steps.
  if (label == logo_) {
    steps_[0] = true;
    author_timer_->start();
    return;
  }
  // Platform is step 1, version 2, title 3; any other widget gives 0 and is ignored. Example: logo
  // then version finds steps_[1] false and clears the sequence.
  const int step = label == platform_ ? 1 : label == version_ ? 2 : label == title_ ? 3 : 0;
  if (step == 0) return;
  if (steps_[step - 1]) {
    steps_[step] = true;
  } else {
    ResetSequence();
  }
}

void SplashWindow::FraMain_DblClick() {
  // Read before ResetSequence clears it; any double click on the frame ends the sequence.
  const bool complete = steps_[3];
  ResetSequence();
  if (!complete) return;
  MessageRequest request;
  request.message = RES(128);
  request.title = RES(127);
  request.buttons = kAnswerOk;
  // The splash both places and owns the note, so the note stays over it.
  request.referenceForm = this;
  request.owner = this;
  DisplayMessage(request);
}

}  // namespace tenvik::program
