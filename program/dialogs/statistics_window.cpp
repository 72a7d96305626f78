/*
 * Lays out the statistics window in twips, gives each widget a Tag property and fills the window
 * with a file name and three counts. Display reuses a loaded window when one exists, so repeated
 * calls only refill the texts; only a newly created window is placed, owned and shown. Initialize
 * sets the texts and then names each value for screen readers from its caption. This pairing
 * relies on captions_ holding the captions in the order lines, words, characters. The resizer is
 * made in the constructor, is fed by resizeEvent and is released in UnloadSteps.
 */
#include "dialogs/statistics_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

#include "dialogs/dialog_controls.h"
#include "services/errors/report_error.h"
#include "services/messages/center_form.h"
#include "services/windows/dialog_font.h"
#include "services/windows/elided_path.h"
#include "services/windows/key_preview.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmStatistics";

// The label type is a parameter so that the file name can be a PathLabel built by the same helper.
// An invalid colour leaves the palette untouched, and a null tag sets no Tag property.
template <class Label = QLabel>
Label* NewLabel(QWidget* parent, const char* name, const QString& text, const char* tag,
                const QColor& colour = QColor()) {
  auto* label = new Label(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  if (tag != nullptr) label->setProperty("Tag", QString::fromLatin1(tag));
  if (colour.isValid()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
  }
  return label;
}

}  // namespace

StatisticsWindow::StatisticsWindow() : ToolWindow(QStringLiteral("frmStatistics")) {
  setWindowTitle(QStringLiteral("File statistics"));
  setFont(DialogFont());
  ResizeTwips(this, 3810, 1605);

  back_ = new QFrame(this);
  back_->setObjectName(QStringLiteral("fraBack"));
  back_->setFrameShape(QFrame::StyledPanel);
  back_->setProperty("Tag", QStringLiteral("0,0,1,1"));
  SetGeometryTwips(back_, 45, 15, 3720, 1545);

  // A long name is shortened in its middle, the file name kept.
  file_ = NewLabel<PathLabel>(back_, "LabFile", QStringLiteral("Filename"), "0,0,1,0",
                              QColor(0x80, 0, 0));
  SetGeometryTwips(file_, 120, 180, 3480, 255);

  const QColor blue(0, 0, 0xC0);
  struct Row {
    const char* caption_name;
    const char* caption;
    const char* value_name;
    QLabel** value;
  };
  // This row order fixes the order of captions_, which NameValuesForReaders pairs with lines_,
  // words_ and chars_.
  const Row rows[] = {{"labLines", "Number of lines", "labLinesCount", &lines_},
                      {"labWords", "Number of words", "labWordsCount", &words_},
                      {"labChars", "Number of characters", "labCharsCount", &chars_}};
  int top = 600;
  for (const Row& row : rows) {
    QLabel* caption = NewLabel(back_, row.caption_name, QString::fromLatin1(row.caption), nullptr, blue);
    SetGeometryTwips(caption, 120, top, 2040, 255);
    *row.value = NewLabel(back_, row.value_name, QStringLiteral("0"), "0,0,0,0");
    SetGeometryTwips(*row.value, 2280, top, 1320, 255);
    caption->setBuddy(*row.value);  // a reader's label relation
    captions_.push_back(caption);
    // The rows sit 300 twips apart: tops at 600, 900 and 1200.
    top += 300;
  }
  // A reader reaches the file and each count by Tab and hears it with its
  // caption; the one with the focus shows it.
  for (QLabel* value : {file_, lines_, words_, chars_}) {
    value->setFocusPolicy(Qt::StrongFocus);
    MarkFocusAsSelection(value);
  }

  // m_resizing is true only while the resizer is being made; it is passed to ApplyResize on every
  // resize.
  m_resizing = true;
  m_resizer = InitResizerObj(this, kModule);
  m_resizing = false;

  InstallUnloadKeys(this, kModule, true, &ToolWindow::Locked);
}

StatisticsWindow::~StatisticsWindow() { RunUnloadSteps(); }

bool StatisticsWindow::Initialize(const QString& filename, int64_t chars, int64_t words,
                                  int64_t lines) {
  // Trapped answers false if any step throws, and Display then neither owns nor shows a new
  // window.
  return Trapped({kModule, "Initialize"}, false, [&] {
    file_->setText(filename);
    lines_->setText(QString::number(lines));
    words_->setText(QString::number(words));
    chars_->setText(QString::number(chars));
    NameValuesForReaders(filename);
    return true;
  });
}

StatisticsWindow* StatisticsWindow::Display(QWidget* main_window, const QString& filename,
                                            int64_t chars, int64_t words, int64_t lines) {
  // At most one statistics window: a loaded one is found by its form name and reused.
  auto* window = qobject_cast<StatisticsWindow*>(IsFormLoaded("frmStatistics"));
  const bool created = window == nullptr;
  if (created) {
    window = new StatisticsWindow;
    // Placed at the top, outside the right edge of the main window.
    Placement beside;
    beside.top = true;
    beside.right = true;
    beside.outsideRight = true;
    CenterForm(window, main_window, beside);
  }
  // An existing window is only refilled; it keeps its place and owner and is not shown again.
  if (window->Initialize(filename, chars, words, lines) && created) {
    SetOwner(window, main_window);
    window->ShowActive();
  }
  // Returned even when Initialize fails; a newly made window is then left unshown.
  return window;
}

// Each value read as "caption: value"; a label alone would read as a bare
// number, and on Linux a reader names a label by its text.
void StatisticsWindow::NameValuesForReaders(const QString& filename) {
  file_->setAccessibleName(QStringLiteral("File: ") + filename);
  QLabel* const values[] = {lines_, words_, chars_};
  // captions_ has three entries in row order, matching values[]; the constructor builds both.
  for (size_t row = 0; row < captions_.size(); ++row) {
    values[row]->setAccessibleName(captions_[row]->text() + QStringLiteral(": ") +
                                                         values[row]->text());
  }
}

void StatisticsWindow::resizeEvent(QResizeEvent* event) {
  ToolWindow::resizeEvent(event);
  // The base class handles the event first, then the resizer moves the tagged widgets.
  ApplyResize(m_resizer.get(), m_resizing, kModule);
}

// Releases the resizer when the window unloads.
void StatisticsWindow::UnloadSteps() { m_resizer.reset(); }

}  // namespace tenvik::program
