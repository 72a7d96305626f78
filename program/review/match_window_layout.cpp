// frmMatch's controls: their names, captions, tool tips and resize factors,
// and their places, in the review windows' font. Sizes are the design's in
// twips, widened where a caption needs more room, so nothing is cut off.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <algorithm>
#include <initializer_list>

#include "review/form_controls.h"
#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/option_button.h"
#include "review/review_images.h"
#include "services/windows/twips.h"

namespace tenvik::program {

namespace {

// A check box, an option button or a text box, placed later.
template <class Widget>
Widget* MakeInput(QWidget* parent, const char* name, const char* tag, const char* caption,
                  const char* tip) {
  // The widget is created under `parent`, so Qt deletes it with that parent. Its geometry is left
  // to LayOutControls.
  auto* widget = new Widget(parent);
  widget->setText(QString::fromLatin1(caption));
  widget->setToolTip(QString::fromLatin1(tip));
  PlaceControl(widget, name, {}, tag);
  return widget;
}

// Design measures in twips.
constexpr int kDesignWidth = 11190;
// These design measures are floors. LayOutControls takes each one or what the captions and font
// need, whichever is larger.
constexpr int kDesignHeight = 5730;
constexpr int kMatchPanelWidth = 4095;
constexpr int kBarWidth = 100;
constexpr int kViewPanelWidth = 6855;
constexpr int kMargin = 90;
constexpr int kGap = 90;
constexpr int kButtonWidth = 1215;
constexpr int kSmallButtonWidth = 495;
constexpr int kButtonHeight = 345;
constexpr int kHexBoxWidth = 495;
// The grip is this tall and is centred on the splitter bar.
constexpr int kGripHeight = 600;
// The view keeps at least this height, even where the design height would leave it less.
constexpr int kLeastViewHeight = 3000;

}  // namespace

// Controls must exist before LayOutControls, which reads their size hints. The view needs engine_
// to be bound already.
void MatchWindow::CreateControls() {
  Controls& c = c_;
  c.fraBack = MakePicture(this, "fraBack", {}, "0,0,1,1");
  c.fraMatch = MakeFrame(c.fraBack, "fraMatch", " Matches ", {}, "0,0,1/4,1");
  c.labMatchCnt = MakeLabel(c.fraMatch, "labMatchCnt", "0 object(s)", {}, "0,0,0,0");
  c.labMatchSel = MakeLabel(c.fraMatch, "labMatchSel", "0 selected", {}, "1,0,0,0",
                            Qt::AlignRight | Qt::AlignVCenter);
  c.picMatch = MakePicture(c.fraMatch, "picMatch", {}, "0,0,1,1");
  c.ComSelectAll =
      MakeButton(c.fraMatch, "ComSelectAll", "Select All", "Select all matches", {}, "0,1,0,0");
  c.ComDeselectAll = MakeButton(c.fraMatch, "ComDeselectAll", "Deselect All",
                                "Deselect all matches", {}, "0,1,0,0");
  c.ComInvert =
      MakeButton(c.fraMatch, "ComInvert", "Invert", "Invert the current selection", {}, "1,1,0,0");
  // The bar is a sunken dark panel running the full panel height.
  c.picSplitVS1 = new QFrame(c.fraBack);
  PlaceControl(c.picSplitVS1, "picSplitVS1", {}, "1/4,0,0,1");
  c.picSplitVS1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  c.picSplitVS1->setAutoFillBackground(true);
  c.picSplitVS1->setBackgroundRole(QPalette::Dark);
  // The grip is created after the bar, so as a later sibling it is stacked above the bar where the
  // two overlap.
  c.picSplitV1 = new QFrame(c.fraBack);
  PlaceControl(c.picSplitV1, "picSplitV1", {}, "1/4,1/2,0,0");
  c.picSplitV1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  c.picSplitV1->setCursor(Qt::SplitHCursor);  // a bar with arrows to the left and right
  for (QFrame* part : {c.picSplitVS1, c.picSplitV1}) part->setToolTip(QStringLiteral("Resize panels"));
  c.fraView = MakeFrame(c.fraBack, "fraView", " File content ", {}, "1/4,0,3/4,1");
  c.labLine = MakeLabel(c.fraView, "labLine", "0 line(s)", {}, "0,0,1,0");
  m_obj = new MatchViewWidget(engine_, c.fraView);
  m_obj->setObjectName(QStringLiteral("txtView"));
  m_obj->setProperty("Tag", QStringLiteral("0,0,1,1"));
  c.chkLines = MakeInput<QCheckBox>(c.fraView, "chkLines", "1/2,1,0,0", "show line numbers",
                                    "Display the lines number");
  c.chkFont = MakeInput<QCheckBox>(c.fraView, "chkFont", "1/2,1,0,0", "fixed width font",
                                   "Use a fixed width font");
  // These are OptionButtons, so a click selects the separator but never clears it.
  c.optLf = MakeInput<OptionButton>(c.fraView, "optLf", "1/2,1,0,0", "Lf line separator",
                                    "Use line feeds as line separators");
  c.optCrLf = MakeInput<OptionButton>(c.fraView, "optCrLf", "1/2,1,0,0", "CrLf line separator",
                                      "Use carriage return + line feed as lines separator");
  c.chkHexa = MakeInput<QCheckBox>(c.fraView, "chkHexa", "1/2,1,0,0", "View hexadecimal",
                                   "Display an hexadecimal dump of the file");
  // The caption argument becomes the box's initial text, "16".
  c.txtHexNbr = MakeInput<QLineEdit>(c.fraView, "txtHexNbr", "1/2,1,0,0", "16",
                                     "The number of hexadecimal characters to be displayed per line");
  c.labHexCol = MakeLabel(c.fraView, "labHexCol", "Characters per row", {}, "1/2,1,0,0");
  // This ties the label to the box, so the label names the box.
  c.labHexCol->setBuddy(c.txtHexNbr);
  c.comHexNbr =
      MakeButton(c.fraView, "comHexNbr", "Apply", "Apply the current settings", {}, "1/2,1,0,0");
  c.comPrevious =
      MakeButton(c.fraView, "comPrevious", "<<", "Move to previous match", {}, "1/2,1,0,0");
  c.comNext = MakeButton(c.fraView, "comNext", ">>", "Move to next match", {}, "1/2,1,0,0");
  // Read by what they do, not as their arrows.
  c.comPrevious->setAccessibleName(QStringLiteral("Previous match"));
  c.comNext->setAccessibleName(QStringLiteral("Next match"));
  c.comSave = MakeButton(c.fraBack, "comSave", "Save matches", "Save the selected matches to file",
                         {}, "1/2,1,0,0");
  c.comSkipAll = MakeButton(c.fraBack, "comSkipAll", "Cancel All",
                            "Skip all current and remaining matches", {}, "1/2,1,0,0");
  c.comDoAll = MakeButton(c.fraBack, "comDoAll", "Accept All",
                          "Keep currently selected and all remaining matches ", {}, "1/2,1,0,0");
  c.comSkipFile =
      MakeButton(c.fraBack, "comSkipFile", "Skip", "Skip all current matches", {}, "1/2,1,0,0");
  c.comDoFile = MakeButton(c.fraBack, "comDoFile", "Continue", "Keep all currently selected matches",
                           {}, "1/2,1,0,0");
  // The status bar fills in panText, the panel that status text goes to.
  c.StatusBar = MakeStatusBar(this, &c.panText);

  // Line numbers and the fixed font start on, and neither separator starts selected.
  c.chkLines->setChecked(true);
  c.chkFont->setChecked(true);
  c.optLf->setAutoExclusive(false);
  c.optCrLf->setAutoExclusive(false);
  // The box takes at most three characters.
  c.txtHexNbr->setMaxLength(3);
  c.txtHexNbr->setAlignment(Qt::AlignRight);
  setWindowTitle(QStringLiteral("Matches"));
  setWindowIcon(MatchViewerIcon());
}

void MatchWindow::LayOutControls() {
  const Controls& c = c_;
  // Twips are converted for the screen this window is on, where a pixel is 15 twips at 96 dots per
  // inch.
  const QScreen* screen = ScreenOf(this);
  auto px = [screen](int twips) { return TwipsToPixels(twips, screen); };
  const int margin = px(kMargin);
  const int gap = px(kGap);
  // Every button row takes the design height or the button's hinted height, whichever is larger,
  // so a larger font grows all rows alike.
  const int button_height = std::max(px(kButtonHeight), c.comSave->sizeHint().height());
  const int label_height = c.labLine->sizeHint().height();
  // This leaves room for the group box title above the first child.
  const int title_height = c.fraView->fontMetrics().height() + margin;
  // A button as wide as the design says, or as its caption needs.
  auto button_width = [&](QPushButton* button, int design) {
    // At 15 twips a pixel, a 1215-twip design is 81 px. A caption 60 px wide plus two 16 px pads
    // needs 92 px, so the button takes 92.
    return std::max(px(design), button->fontMetrics().horizontalAdvance(button->text()) + 2 * px(240));
  };
  // Lays `widgets` out left to right from x; answers the x after the last.
  auto row = [&](std::initializer_list<std::pair<QWidget*, int>> widgets, int x, int y) {
    // Each widget is centred in a button-high band. A 20 px check box in a 23 px row sits 1 px
    // lower.
    for (const auto& [widget, width] : widgets) {
      const int height = qobject_cast<QPushButton*>(widget) ? button_height
                                                            : widget->sizeHint().height();
      widget->setGeometry(x, y + (button_height - height) / 2, width, height);
      x += width + gap;
    }
    // This is the right edge of the last widget. The calls below do not use it.
    return x - gap;
  };
  auto hint = [](QWidget* widget) { return widget->sizeHint().width(); };

  // The right panel's two rows of options decide its width.
  const int view_rows_width =
      std::max(margin + hint(c.chkLines) + gap + hint(c.chkFont) + gap + hint(c.optLf) + gap +
                   hint(c.optCrLf),
               margin + hint(c.chkHexa) + gap + px(kHexBoxWidth) + gap + hint(c.labHexCol) + gap +
                   button_width(c.comHexNbr, kSmallButtonWidth * 2) + gap +
                   button_width(c.comPrevious, kSmallButtonWidth) + gap +
                   button_width(c.comNext, kSmallButtonWidth)) +
      margin;
  // The wider of the two option rows, with margins, decides the right panel's width unless the
  // design width is larger.
  const int view_width = std::max(px(kViewPanelWidth), view_rows_width);
  const int match_buttons_width = button_width(c.ComSelectAll, kButtonWidth) + gap +
                                  button_width(c.ComDeselectAll, kButtonWidth) + gap +
                                  button_width(c.ComInvert, kButtonWidth);
  // The left panel must fit its three buttons between two margins.
  const int match_width = std::max(px(kMatchPanelWidth), match_buttons_width + 2 * margin);
  const int bar_width = px(kBarWidth);
  // The window is at least the design width. It widens when the two panels, the bar and two
  // margins need more.
  const int width = std::max(px(kDesignWidth), 2 * margin + match_width + bar_width + view_width);

  const int status_height = c.StatusBar->height();
  // This is room for the two option rows under the view, plus a gap and the bottom margin.
  const int rows_height = 2 * button_height + gap + margin;
  // The panel takes the height the design leaves after the status bar, the bottom button row and
  // three margins. It grows when the title, line count, least view height and option rows need
  // more.
  const int panel_height =
      std::max(px(kDesignHeight) - status_height - button_height - 3 * margin,
               title_height + label_height + px(kLeastViewHeight) + gap + rows_height);
  // From top to bottom: margin, panels, margin, decision row, margin. The status bar sits below
  // this.
  const int back_height = margin + panel_height + margin + button_height + margin;
  const int height = back_height + status_height;

  c.fraBack->setGeometry(0, 0, width, back_height);
  // Left panel: the counts, the list, the three buttons.
  const int match_left = margin;
  c.fraMatch->setGeometry(match_left, margin, match_width, panel_height);
  // The two counts split the width left after both margins and the gap between them.
  const int count_width = (match_width - 2 * margin - gap) / 2;
  c.labMatchCnt->setGeometry(margin, title_height, count_width, label_height);
  c.labMatchSel->setGeometry(match_width - margin - count_width, title_height, count_width,
                             label_height);
  // The view uses this same top, so the list and the view start level.
  const int list_top = title_height + label_height + gap / 2;
  // The buttons are aligned to the panel's bottom margin, and the list fills the space above them.
  const int match_buttons_top = panel_height - margin - button_height;
  c.picMatch->setGeometry(margin, list_top, match_width - 2 * margin,
                          match_buttons_top - gap - list_top);
  row({{c.ComSelectAll, button_width(c.ComSelectAll, kButtonWidth)},
       {c.ComDeselectAll, button_width(c.ComDeselectAll, kButtonWidth)}},
      margin, match_buttons_top);
  const int invert_width = button_width(c.ComInvert, kButtonWidth);
  // Invert is right-aligned, so it ends one margin from the panel's edge.
  row({{c.ComInvert, invert_width}}, match_width - margin - invert_width, match_buttons_top);

  // The splitter bar and its grip between the panels.
  const int bar_left = match_left + match_width;
  c.picSplitVS1->setGeometry(bar_left, margin, bar_width, panel_height);
  // With a 300 px panel and a 40 px grip, the grip starts 130 px below the panel top.
  c.picSplitV1->setGeometry(bar_left, margin + (panel_height - px(kGripHeight)) / 2, bar_width,
                            px(kGripHeight));

  // Right panel: the line count, the view, the two rows of options.
  c.fraView->setGeometry(bar_left + bar_width, margin, view_width, panel_height);
  c.labLine->setGeometry(margin, title_height, view_width - 2 * margin, label_height);
  // The option rows are stacked up from the panel bottom, and the view takes what is left above
  // them.
  const int second_row = panel_height - margin - button_height;
  const int first_row = second_row - gap - button_height;
  m_obj->setGeometry(margin, list_top, view_width - 2 * margin, first_row - gap - list_top);
  row({{c.chkLines, hint(c.chkLines)},
       {c.chkFont, hint(c.chkFont)},
       {c.optLf, hint(c.optLf)},
       {c.optCrLf, hint(c.optCrLf)}},
      margin, first_row);
  row({{c.chkHexa, hint(c.chkHexa)},
       {c.txtHexNbr, px(kHexBoxWidth)},
       {c.labHexCol, hint(c.labHexCol)},
       {c.comHexNbr, button_width(c.comHexNbr, kSmallButtonWidth * 2)},
       {c.comPrevious, button_width(c.comPrevious, kSmallButtonWidth)},
       {c.comNext, button_width(c.comNext, kSmallButtonWidth)}},
      margin, second_row);

  // The bottom row, centred under both panels.
  const int bottom_top = margin + panel_height + margin;
  // Starting at -gap means n buttons add only n - 1 gaps. Five 81 px buttons with 6 px gaps come
  // to 429 px.
  int bottom_width = -gap;
  for (QPushButton* button : {c.comSave, c.comSkipAll, c.comDoAll, c.comSkipFile, c.comDoFile}) {
    bottom_width += button_width(button, kButtonWidth) + gap;
  }
  // This centres the row. In a 746 px window with a 429 px row, the first button starts at x =
  // 158.
  row({{c.comSave, button_width(c.comSave, kButtonWidth)},
       {c.comSkipAll, button_width(c.comSkipAll, kButtonWidth)},
       {c.comDoAll, button_width(c.comDoAll, kButtonWidth)},
       {c.comSkipFile, button_width(c.comSkipFile, kButtonWidth)},
       {c.comDoFile, button_width(c.comDoFile, kButtonWidth)}},
      (width - bottom_width) / 2, bottom_top);

  // This is kept as the window's least size. The status bar is placed after the resize, once the
  // window has this size.
  design_size_ = QSize(width, height);
  resize(design_size_);
  PlaceStatusBar(c.StatusBar, this);
}

}  // namespace tenvik::program
