/*
 * The modal message box behind DisplayMessage. The constructor builds every button, the option
 * box, the label, the icons and the notice timer hidden. Display lays out and shows the parts the
 * request asks for, places the box and blocks in exec. Button presses OR their bit into result_
 * and hide the box; a box with no buttons counts down five one-second ticks and closes itself. Esc
 * and the window's close button go through EscapeAnswer. DisplayMessage makes a fresh box per call
 * and returns its Result.
 */
#include "services/messages/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <bit>
#include <cmath>
#include <memory>

#include "services/errors/report_error.h"
#include "services/messages/center_form.h"
#include "services/messages/message_icons.h"
#include "services/windows/owner_activation.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

struct ButtonSpec {
  int bit;
  const char* name;
  const char* caption;
};
// Index order here is the buttons_ order and the left-to-right order of the shown buttons.
constexpr ButtonSpec kButtons[MessageBox::kButtonCount] = {
    {kAnswerYes, "ComYes", "Yes"},           {kAnswerNo, "ComNo", "No"},
    {kAnswerYesToAll, "ComYesAll", "Yes to All"}, {kAnswerNoToAll, "ComNoAll", "No to All"},
    {kAnswerOk, "ComOK", "Ok"},              {kAnswerCancel, "ComCancel", "Cancel"},
};

struct IconSpec {
  int icon;
  const char* name;
};
// ApplyLayout matches the icon number exactly, so a combined value such as 3 shows no icon.
constexpr IconSpec kIcons[5] = {{kIconInformation, "ImgInfo"},
                                {kIconWarning, "ImgWarning"},
                                {kIconError, "ImgError"},
                                {kIconQuestion, "ImgQuestion"},
                                {kIconLogo, "ImgMervo"}};

constexpr int kHideIntervalMs = 1000;
// Five ticks of 1000 ms: a notice stays about five seconds.
constexpr int kNoticeTicks = 5;

// The button Esc presses, as the other windows close on Esc: Cancel; else
// the answer that changes nothing, No (then No to all); else the box's only
// button. None of them: 0.
int EscapeAnswer(int buttons) {
  // Yes|No (3) answers No (2), and Yes|No to all answers No to all.
  for (const int bit : {int(kAnswerCancel), int(kAnswerNo), int(kAnswerNoToAll)}) {
    if (buttons & bit) return bit;
  }
  const int shown = buttons & (kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll |
                               kAnswerOk | kAnswerCancel);
  // The mask drops the option bit. OK alone (16) has one bit and answers 16; Yes|Yes to all (5)
  // has two bits and gives 0, so Esc does nothing.
  return std::has_single_bit(unsigned(shown)) ? shown : 0;
}

// The buttons' and the check box's Arial, in the window's size: one size
// for the whole box.
QFont ControlFont(const QWidget* window) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(window->font().pointSizeF());
  return font;
}

// The message as shown: its lines are separated by CR LF.
QString DisplayedText(const QString& message) {
  QString text = message;
  // Only CR LF pairs are joined into one break; a lone LF is left as it is.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

int CeilTwips(int pixels, const QScreen* screen) {
  // The small subtraction keeps rounding noise just above a whole twip from adding one:
  // 15.0000000001 gives 15, while 15.2 gives 16.
  return static_cast<int>(std::ceil(PixelsToTwips(pixels, screen) - 1e-9));
}

}  // namespace

MessageBox::MessageBox() {
  MakeProgramWindow(this, QStringLiteral("frmMsgBox"));
  // Title and close button only; no minimise or maximise boxes.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The option stands above the buttons: made first, Tab meets it first.
  option_ = new QCheckBox(this);
  option_->setObjectName(QStringLiteral("ChkOption"));
  option_->setFont(ControlFont(this));
  option_->hide();
  connect(option_, &QCheckBox::toggled, this, &MessageBox::OptionToggled);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kButtons[i].caption), this);
    button->setObjectName(QString::fromLatin1(kButtons[i].name));
    button->setFont(ControlFont(this));
    // With no default button, Enter reaches keyPressEvent and presses whichever button has the
    // focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->hide();
    const int bit = kButtons[i].bit;
    connect(button, &QPushButton::clicked, this, [this, bit] { ButtonPressed(bit); });
    buttons_[i] = button;
  }

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabMessage"));
  // Plain text, so markup-like characters in a message show literally.
  message_->setTextFormat(Qt::PlainText);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  for (int i = 0; i < 5; ++i) {
    auto* image = new QLabel(this);
    image->setObjectName(QString::fromLatin1(kIcons[i].name));
    image->hide();
    icons_[i] = image;
  }
  hide_timer_ = new QTimer(this);
  hide_timer_->setObjectName(QStringLiteral("TmrHide"));
  hide_timer_->setInterval(kHideIntervalMs);
  connect(hide_timer_, &QTimer::timeout, this, &MessageBox::HideTimerTick);
}

MessageBox::~MessageBox() {
  if (arrow_cursor_pushed_) QApplication::restoreOverrideCursor();
}

void MessageBox::ApplyLayout(const MessageRequest& request, int shown) {
  const QScreen* screen = ScreenOf(request.referenceForm ? request.referenceForm.data() : this);
  // Measure the text in the window's own font, which the label shares.
  const QFontMetrics metrics(message_->font());
  const QString text = DisplayedText(request.message);
  // The huge rectangle keeps the text from wrapping; the size is that of its own lines.
  const QSize measured =
      metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text).size();
  // LayOutMessage works in twips; each result is converted back to pixels through px.
  layout_ = LayOutMessage(CeilTwips(measured.width(), screen), CeilTwips(measured.height(), screen),
                          shown, !request.choice.isEmpty());
  auto px = [screen](int twips) { return TwipsToPixels(twips, screen); };

  message_->setText(text);
  // The label takes the measured pixel size directly rather than a twips round trip.
  message_->setGeometry(px(kMsgTextLeft), px(kMsgTextTop), measured.width(), measured.height());

  int next = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    if ((request.buttons & kButtons[i].bit) == 0) continue;
    // Next counts only the shown buttons, so they fill the layout's slots from the left in
    // kButtons order.
    buttons_[i]->setGeometry(px(layout_.buttonLefts[next++]), px(layout_.buttonTop),
                             px(kMsgButtonWidth), px(kMsgButtonHeight));
    buttons_[i]->show();
  }
  option_->setGeometry(px(kMsgTextLeft), px(layout_.optionTop), px(layout_.optionWidth),
                       px(kMsgOptionHeight));
  if (!request.choice.isEmpty()) {
    option_->setText(request.choice);
    option_->show();
  }
  for (int i = 0; i < 5; ++i) {
    if (kIcons[i].icon != request.icon) continue;
    const int size = px(kMsgIconSize);
    icons_[i]->setPixmap(MessageIconPixmap(request.icon, size));
    icons_[i]->setGeometry(px(kMsgIconLeft), px(kMsgIconTop), size, size);
    icons_[i]->show();
  }
  setWindowTitle(request.title);
  // A fixed size, so the user cannot resize the box.
  setFixedSize(px(layout_.width), px(layout_.height));
}

int MessageBox::Display(const MessageRequest& request) {
  return Trapped({"frmMsgBox", "Display", "Error Displaying Message"}, result_, [&] {
    request_ = request;
    is_check_ = false;
    int shown = 0;
    for (const ButtonSpec& spec : kButtons) {
      if (request.buttons & spec.bit) ++shown;
    }
    // The layout must come before CenterForm, which places the box by its size.
    ApplyLayout(request, shown);
    SetOwner(this, request.owner);
    Placement placement;
    placement.top = request.top;
    placement.left = request.left;
    placement.bottom = request.bottom;
    placement.right = request.right;
    CenterForm(this, request.referenceForm, placement);
    // A request with no buttons is a notice and starts the countdown.
    if (layout_.notice) {
      countdown_ = kNoticeTicks;
      hide_timer_->start();
    }
    // Exec blocks until ButtonPressed or CloseNotice hides the box.
    exec();
    Reset();
    return result_;
  });
}

// Reset does not hide the option box or clear its text.
void MessageBox::Reset() {
  hide_timer_->stop();
  for (QPushButton* button : buttons_) button->hide();
  for (QLabel* icon : icons_) icon->hide();
  setWindowTitle(QString());
  message_->clear();
}

void MessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Under an hourglass the buttons are still aimed at with the arrow.
  if (QApplication::overrideCursor() != nullptr && !arrow_cursor_pushed_) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    arrow_cursor_pushed_ = true;
  }
  for (int i = 0; i < kButtonCount; ++i) {
    // Focus goes only to a shown button; a focus of -1, or a bit not among the buttons, leaves the
    // default focus.
    if (kButtons[i].bit == request_.focus && !buttons_[i]->isHidden()) {
      buttons_[i]->setFocus(Qt::OtherFocusReason);
    }
  }
}

void MessageBox::hideEvent(QHideEvent* event) {
  if (arrow_cursor_pushed_) {
    QApplication::restoreOverrideCursor();
    arrow_cursor_pushed_ = false;
  }
  QDialog::hideEvent(event);
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      if (layout_.notice) {
        CloseNotice();
      } else if (const int bit = EscapeAnswer(request_.buttons)) {
        for (int i = 0; i < kButtonCount; ++i) {
          // Click() emits clicked, so Esc takes the same path through ButtonPressed as a mouse
          // press.
          if (kButtons[i].bit == bit) buttons_[i]->click();
        }
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // When the focus is on the option box, the cast fails and Enter does nothing.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void MessageBox::closeEvent(QCloseEvent* event) {
  // The window box (Alt+F4) answers as Esc does: closing a question
  // declines it. Answered "no button" instead, a caller that goes on
  // unless told No would take it for a Yes.
  if (layout_.notice) {
    event->accept();
    CloseNotice();
    return;
  }
  if (const int bit = EscapeAnswer(request_.buttons)) {
    event->accept();
    for (int i = 0; i < kButtonCount; ++i) {
      if (kButtons[i].bit == bit) buttons_[i]->click();
    }
    return;
  }
  // With no escape answer, the dialog's own close handling runs and result_ is left as it was.
  QDialog::closeEvent(event);
}

void MessageBox::ButtonPressed(int bit) {
  // Bits are ORed in, so a checked option survives: option and Yes give 65.
  result_ |= bit;
  hide();
}

void MessageBox::OptionToggled(bool checked) {
  is_check_ = checked;
  if (checked) {
    result_ |= kAnswerOption;
  } else {
    // Unchecking clears only the option bit.
    result_ &= ~kAnswerOption;
  }
}

void MessageBox::HideTimerTick() {
  hide_timer_->stop();
  // Starting from 5, ticks one to four restart the timer; the fifth reaches 0 and closes the
  // notice.
  if (--countdown_ > 0) {
    hide_timer_->start();
    return;
  }
  CloseNotice();
}

void MessageBox::CloseNotice() {
  hide_timer_->stop();
  // Assigned, not ORed: a notice answers exactly -1.
  result_ = kAnswerNotice;
  hide();
}

void ShowMessage(QWidget* window, const QString& text, const QString& title, int icon) {
  MessageRequest request;
  request.message = text;
  request.title = title;
  request.icon = icon;
  request.buttons = kAnswerOk;
  request.focus = kAnswerOk;
  request.referenceForm = window;
  request.owner = window;
  DisplayMessage(request);
}

int DisplayMessage(const MessageRequest& request) {
  int answer = 0;
  RunTrapped({"modGeneral", "DisplayMessage", "Error Displaying Message"}, [&] {
    MessageRequest placed = request;
    // Without a reference window, the box is placed over the active window.
    if (!placed.referenceForm) placed.referenceForm = QApplication::activeWindow();
    // The box lives only for this call; its destructor restores the cursor if it is still pushed.
    const auto box = std::make_unique<MessageBox>();
    answer = box->Display(placed);
    QCoreApplication::processEvents();
    // The answer is read again after pending events have run, replacing the value Display
    // returned.
    answer = box->Result();
    // A notice closes itself while the user may be elsewhere: only a box
    // answered hands the focus back.
    if (request.buttons != 0) ReactivateOwner(placed.owner ? placed.owner.data() : placed.referenceForm.data());
  });
  return answer;
}

}  // namespace tenvik::program
