#include "dialogs/character_table_window.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <vector>

#include "dialogs/character_cell.h"
#include "services/general/control_characters.h"
#include "services/errors/report_error.h"
#include "services/messages/center_form.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/screen_area.h"
#include "services/windows/squeeze.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "FrmControl";
constexpr int kWidthChange = 4520;  // twips between the narrow and the full width
constexpr int kFullWidth = 8325;
constexpr int kClientHeight = 8775;
constexpr int kFrameTop = 60;
constexpr int kFrameHeight = 8160;
constexpr int kFirstRow = 360;
constexpr int kRowPitch = 240;
constexpr int kRowHeight = 255;
constexpr int kBlockPitch = 1440;
constexpr int kCodesPerBlock = 32;
constexpr int kLeastHeight = 4200;  // sixteen rows, where other windows leave no more room
const QString kMore = QStringLiteral("More >>");
const QString kLess = QStringLiteral("Less <<");

// Columns of a row, from the left edge of its block.
constexpr int kCodeLeft = 60, kCodeWidth = 360;
constexpr int kHexLeft = 510, kHexWidth = 300;
constexpr int kKeywordLeft = 870, kKeywordWidth = 360;
constexpr int kDescriptionLeft = 1230, kDescriptionWidth = 2475;

// A text box of the owner: a line edit (not the edit field of a combo box)
// or a multi-line box.
bool InsertIntoTextBox(QWidget* control, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    if (qobject_cast<QComboBox*>(line->parentWidget()) != nullptr) return false;
    line->insert(text);
    return true;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    plain->insertPlainText(text);
    return true;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(control)) {
    rich->insertPlainText(text);
    return true;
  }
  return false;
}

}  // namespace

CharacterTableWindow::CharacterTableWindow() : ToolWindow(QStringLiteral("frmControl")) {
  setWindowTitle(QStringLiteral("ASCII characters"));
  setFont(DialogFont());
  setMouseTracking(true);
  // The table stands in a scroll area: on a screen smaller than the table
  // the window fits the screen and the table scrolls; otherwise the two
  // are one size and nothing scrolls.
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  table_ = new QWidget;
  table_->setObjectName(QStringLiteral("picTable"));
  table_->setMouseTracking(true);
  table_->installEventFilter(this);
  ResizeTwips(table_, kFullWidth, kClientHeight);
  table_->setFixedSize(table_->size());
  scroll_->setWidget(table_);
  FitToTable();
  AllowSqueeze(
      this, [this] { return QSize(width(), TwipsToPixels(kLeastHeight, ScreenOf(this))); },
      [this](QSize size) {
        squeezed_height_ = size.height();
        FitToTable();
      });

  control_frame_ = new QGroupBox(QStringLiteral("Non printable characters"), table_);
  control_frame_->setObjectName(QStringLiteral("fraControl"));
  control_frame_->setMouseTracking(true);
  SetGeometryTwips(control_frame_, 40, kFrameTop, 3735, kFrameHeight);
  printable_frame_ = new QGroupBox(QStringLiteral(" Printable characters "), table_);
  printable_frame_->setObjectName(QStringLiteral("fraPrintable"));
  printable_frame_->setMouseTracking(true);
  SetGeometryTwips(printable_frame_, 3840, kFrameTop, 4455, kFrameHeight);
  for (int line = 1; line <= 2; ++line) {
    auto* rule = new QFrame(printable_frame_);
    rule->setObjectName(QStringLiteral("Line%1").arg(line));
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);
    SetGeometryTwips(rule, line * kBlockPitch + 15, 240, 30, kFrameHeight - 360);
  }

  InstallUnloadKeys(this, kModule, true, &ToolWindow::Locked);
  // Installed after the unload keys, so it sees a key first: Enter on a
  // character puts it in rather than closing the table.
  InstallKeyPreview(this, [this](QKeyEvent* event) { return CharacterKey(event); });

  RunTrapped({kModule, "Form_Load"}, [&] {
    std::vector<CharacterEntry> table(kCodes + 1);
    get_control_characters(table);
    for (int code = 0; code < kCodes; ++code) {
      const bool control = code < kControlCodes;
      QWidget* frame = control ? static_cast<QWidget*>(control_frame_) : printable_frame_;
      const int block = control ? 0 : (code - kControlCodes) / kCodesPerBlock;
      const int left = block * kBlockPitch;
      const int top = kFirstRow + (code % kCodesPerBlock) * kRowPitch;
      codes_[code] = NewCell(frame, "labCode", code, QString::number(code));
      codes_[code]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      SetGeometryTwips(codes_[code], left + kCodeLeft, top, kCodeWidth, kRowHeight);
      if (code < 10) codes_[code]->setToolTip(QStringLiteral("Click"));
      hexes_[code] = NewCell(frame, "labHex", code,
                             QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
      SetGeometryTwips(hexes_[code], left + kHexLeft, top, kHexWidth, kRowHeight);
      keywords_[code] = NewCharacter(frame, code, table[code].Keyword, control ? table[code].Description : QString());
      // Fixed pitch lines the carets up; the window's one size keeps the table even.
      keywords_[code]->setFont(FixedFont(font().pointSizeF()));
      SetGeometryTwips(keywords_[code], left + kKeywordLeft, top, kKeywordWidth, kRowHeight);
      if (control) {
        descriptions_[code] = NewCell(frame, "labDescription", code, table[code].Description);
        SetGeometryTwips(descriptions_[code], left + kDescriptionLeft, top, kDescriptionWidth,
                         kRowHeight);
      }
    }
  });

  // Made after the characters: Tab goes from them, above, to the button
  // below them.
  more_ = new QPushButton(kLess, table_);
  more_->setObjectName(QStringLiteral("comMore"));
  more_->setAutoDefault(false);
  SetGeometryTwips(more_, (kFullWidth - kWidthChange - 1215) / 2, kFrameTop + kFrameHeight + 90,
                   1215, 375);
  connect(more_, &QPushButton::clicked, this, [this] { comMore_Click(); });
  comMore_Click();
  SetCurrent(0, true);  // the focus it opens with
}

CharacterTableWindow::~CharacterTableWindow() { RunUnloadSteps(); }

QLabel* CharacterTableWindow::NewCell(QWidget* frame, const char* name, int code,
                                      const QString& text) {
  return SetUpCell(new QLabel(text, frame), name, code);
}

// A character, read as what it is: its keyword, or a word where that is
// blank or shows nothing, then the control code's name; its codes as the
// description.
CharacterCell* CharacterTableWindow::NewCharacter(QWidget* frame, int code, const QString& keyword,
                                                  const QString& description) {
  auto* cell = new CharacterCell(keyword, frame, [this, code] {
    if (!Locked()) Insert(keywords_[code]->text(), code);
  });
  SetUpCell(cell, "labKeyword", code);
  const QString spoken = code == ' ' ? QStringLiteral("Space") : code == 127 ? QStringLiteral("Del") : keyword;
  cell->setAccessibleName(description.isEmpty() ? spoken : spoken + QLatin1Char(' ') + description);
  const QString hex = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
  cell->setAccessibleDescription(QStringLiteral("Code %1, hex %2").arg(code).arg(hex));
  return cell;
}

QLabel* CharacterTableWindow::SetUpCell(QLabel* label, const char* name, int code) {
  label->setObjectName(QString::fromLatin1(name));
  label->setProperty("Index", code);
  label->setTextFormat(Qt::PlainText);
  label->setMouseTracking(true);
  label->installEventFilter(this);
  return label;
}

QLabel* CharacterTableWindow::labKeyword(int code) const { return keywords_[code]; }

void CharacterTableWindow::SetCurrent(int code, bool focus) {
  if (code < 0 || code >= kCodes || keywords_[code] == nullptr) return;
  if (keywords_[current_] != nullptr) keywords_[current_]->SetTabStop(false);
  current_ = code;
  keywords_[code]->SetTabStop(true);
  if (!focus) return;
  keywords_[code]->setFocus(Qt::TabFocusReason);
  scroll_->ensureWidgetVisible(keywords_[code]);
}

bool CharacterTableWindow::CharacterKey(QKeyEvent* event) {
  const auto* cell = qobject_cast<CharacterCell*>(QApplication::focusWidget());
  if (cell == nullptr || cell->window() != this) return false;
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const int code = cell->property("Index").toInt();
  const int top = code - code % kCodesPerBlock;
  const int last = printable_frame_->isVisible() ? kCodes - 1 : kControlCodes - 1;
  int target = -1;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (!Locked()) cell->Press();
      return true;
    case Qt::Key_Up: target = code == top ? code : code - 1; break;
    case Qt::Key_Down: target = code == top + kCodesPerBlock - 1 ? code : code + 1; break;
    case Qt::Key_Left: target = code >= kCodesPerBlock ? code - kCodesPerBlock : code; break;
    case Qt::Key_Right: target = code + kCodesPerBlock <= last ? code + kCodesPerBlock : code; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = last; break;
    case Qt::Key_PageUp: target = top; break;
    case Qt::Key_PageDown: target = top + kCodesPerBlock - 1; break;
    default: return false;
  }
  if (!Locked()) SetCurrent(target, true);
  return true;
}

void CharacterTableWindow::Initialize(QWidget* p_frm) {
  RunTrapped({kModule, "Initialize"}, [&] { owner_ = p_frm; });
}

void CharacterTableWindow::Insert(const QString& text, int code) {
  Q_UNUSED(code);
  RunTrapped({kModule, "Insert"}, [&] {
    if (owner_ == nullptr) return;
    QWidget* active = owner_->focusWidget();
    if (active == nullptr || !InsertIntoTextBox(active, text)) return;
    owner_->activateWindow();
    active->setFocus();
  });
}

CharacterTableWindow* CharacterTableWindow::Display(QWidget* main_window) {
  if (auto* loaded = qobject_cast<CharacterTableWindow*>(IsFormLoaded("frmControl"))) {
    loaded->show();
    loaded->raise();
    loaded->activateWindow();
    return loaded;
  }
  auto* table = new CharacterTableWindow;
  Placement beside;
  beside.right = true;
  beside.outsideRight = true;
  CenterForm(table, main_window, beside);
  table->Initialize(main_window);
  SetOwner(table, main_window);
  table->ShowActive();
  // Fitted and placed again once shown: only then are its screen and its
  // frame known, so that at the screen's edge the whole window ends there.
  table->FitToTable();
  CenterForm(table, main_window, beside);
  return table;
}

void CharacterTableWindow::UnloadSteps() {
  RunTrapped({kModule, "Form_Unload"}, [&] { owner_ = nullptr; });
}

// "More >>" widens by 4520 twips, pulled left when it would leave the
// screen's available area; "Less <<" narrows and keeps the left edge.
void CharacterTableWindow::comMore_Click() {
  RunTrapped({kModule, "comMore_Click"}, [&] {
    const QScreen* screen = ScreenOf(this);
    const int change = TwipsToPixels(kWidthChange, screen);
    if (more_->text() == kMore) {
      more_->setText(kLess);
      table_->setFixedWidth(table_->width() + change);
      FitToTable();
      KeepOnScreen(this);
      printable_frame_->show();
    } else if (more_->text() == kLess) {
      more_->setText(kMore);
      table_->setFixedWidth(table_->width() - change);
      FitToTable();
      // Beyond the window's edge: hidden, as nothing of it shows. Tab
      // reaches the control code of the same row instead.
      if (current_ >= kControlCodes) SetCurrent(current_ % kCodesPerBlock, false);
      printable_frame_->hide();
    }
  });
}

void CharacterTableWindow::FitToTable() {
  const int room = std::min(SizeOnScreen(this, table_->size()).height(), squeezed_height_);
  QSize size(table_->width(), std::min(table_->height(), room));
  if (size.height() < table_->height()) {
    size.rwidth() += scroll_->verticalScrollBar()->sizeHint().width();
  }
  setFixedSize(SizeOnScreen(this, size));
  scroll_->setGeometry(rect());
}

void CharacterTableWindow::Underline(QLabel* label, bool on) {
  QFont font = label->font();
  font.setUnderline(on);
  label->setFont(font);
}

// The table takes the activity when the pointer passes over it, so that a
// click reaches it; an insertion hands the activity back to the owner.
void CharacterTableWindow::ActivateOnHover() {
  if (QApplication::activeWindow() == this) return;
  activateWindow();
  setFocus();
}

void CharacterTableWindow::mouseMoveEvent(QMouseEvent* event) {
  ActivateOnHover();
  ToolWindow::mouseMoveEvent(event);
}

bool CharacterTableWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::MouseMove) ActivateOnHover();
  auto* label = qobject_cast<QLabel*>(watched);
  if (label == nullptr || Locked() || !label->isEnabled()) {
    return ToolWindow::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::FocusIn:
      // Clicked or moved to: the character Tab comes back to.
      if (qobject_cast<CharacterCell*>(label) != nullptr) SetCurrent(label->property("Index").toInt(), false);
      break;
    case QEvent::MouseMove:
      ActivateOnHover();
      break;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Underline(label, true);
      break;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      Underline(label, false);
      if (label->rect().contains(mouse->position().toPoint())) {
        const int code = label->property("Index").toInt();
        Insert(keywords_[code]->text(), code);
      }
      break;
    }
    default:
      break;
  }
  return ToolWindow::eventFilter(watched, event);
}

}  // namespace tenvik::program
