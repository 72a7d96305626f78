#pragma once
// frmMatch, the match viewer: one file's matches while a find, report or
// replace run waits in the review callback. The left panel holds VL_Match
// (the engine's MatchList), the right panel the file as the engine paints
// it (txtView) with the display options, and the bottom row the match
// extract and the four decisions, which set m_status and hide the window:
// it stays loaded and is reused for the next file. Closing it by its
// window box unloads it (ProgramDialog: deleted once its modal display
// has returned).
//
// The window is split by concern: match_window.cpp (controls, load,
// Initialize, decisions, resizing, unload), match_list.cpp (the list, the
// keep states and navigation), match_display_options.cpp (the layout
// options and the match extract).
#include <QPointer>
#include <array>
#include <memory>

#include "services/views/image_list.h"
#include "services/windows/program_dialog.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace tenvik::program {

class Application;
class Engine;
class MatchViewWidget;
class Resizer;
class SplitterBar;
class VirtualListView;

class MatchWindow : public ProgramDialog {
  Q_OBJECT
  Q_PROPERTY(int m_status MEMBER m_status)

 public:
  // Creates the window and runs its load step; it is registered as loaded
  // under "frmMatch" until it is destroyed.
  explicit MatchWindow(Application& app, QWidget* owner = nullptr);
  ~MatchWindow() override;

  // The MatchDecision of the file under review: -1 until a decision button.
  int m_status = -1;

  // Prepares the window for one file (or string pair): counts, title, the
  // view painted from its top, the first match current. `p_mode` is not read.
  Q_INVOKABLE bool Initialize(const QString& p_filename, int p_mode, QWidget* p_frm);
  // Enables Previous and Next for the current match `index` (-1: none).
  void set_navigation(int index);

  // The controls, by their names in the window.
  struct Controls {
    QWidget* fraBack = nullptr;
    QGroupBox* fraMatch = nullptr;
    QLabel* labMatchCnt = nullptr;
    QLabel* labMatchSel = nullptr;
    QWidget* picMatch = nullptr;
    QPushButton* ComSelectAll = nullptr;
    QPushButton* ComDeselectAll = nullptr;
    QPushButton* ComInvert = nullptr;
    QFrame* picSplitVS1 = nullptr;
    QFrame* picSplitV1 = nullptr;
    QGroupBox* fraView = nullptr;
    QLabel* labLine = nullptr;
    QCheckBox* chkLines = nullptr;
    QCheckBox* chkFont = nullptr;
    QRadioButton* optLf = nullptr;
    QRadioButton* optCrLf = nullptr;
    QCheckBox* chkHexa = nullptr;
    QLineEdit* txtHexNbr = nullptr;
    QLabel* labHexCol = nullptr;
    QPushButton* comHexNbr = nullptr;
    QPushButton* comPrevious = nullptr;
    QPushButton* comNext = nullptr;
    QPushButton* comSave = nullptr;
    QPushButton* comSkipAll = nullptr;
    QPushButton* comDoAll = nullptr;
    QPushButton* comSkipFile = nullptr;
    QPushButton* comDoFile = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* panText = nullptr;  // the status panel "TEXT"
  };
  const Controls& controls() const { return c_; }
  MatchViewWidget* view() const { return m_obj; }
  VirtualListView* matchList() const { return VL_Match; }

  // The window's size at the design (the least it may take), in pixels.
  QSize designSize() const { return design_size_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Form_Unload: run once, by the window box, an Unload or the destructor.
  void UnloadSteps() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  // Only the decision buttons and the window box end the review.
  void reject() override {}

 private:
  // Building (match_window_layout.cpp).
  void CreateControls();
  void LayOutControls();
  void ConnectHandlers();

  // The load step and its set-ups.
  void Form_Load();
  bool InitSplitterObj();
  void Form_Resize();
  void Decide(int status, const char* routine);
  // Enables the arrows, the focus kept on an arrow where it stands.
  void SetArrowsEnabled(bool previous, bool next);

  // The match list (match_list.cpp).
  bool InitMatchVirtualList();
  bool SetMatchCols();
  int GetMatchColType(int position) const;
  void VL_Match_ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor& ForeColor,
                                 QPainter* Hdc, bool& Flag);
  void VL_Match_ItemImageCallback(int iItem, int iSubItem, int& Image);
  void VL_Match_ItemTextCallback(int iItem, int iSubItem, QString& sText);
  void VL_Match_KeyDown(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void VL_Match_KeyUp(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void VL_Match_MouseDown(int Button, int iItem, int iSubItem, int HitFlags);
  void VL_Match_MouseMove(int Button, int iItem, int iSubItem, int HitFlags);
  void VL_Match_ToolTip(int iItem, int iSubItem, QString& sText);
  void m_obj_MouseDown(int Button, int X, int Y);
  void m_obj_MouseMove(int Button, int X, int Y);
  // Keeps or drops match `index` when its flag allows it; false otherwise.
  bool ToggleMatch(int index, bool recount_first);
  // Select all (1), deselect all (0) or invert (-1), without the progress display.
  void ChangeAllStates(int state);
  // The same behind the hourglass, the chronometer and the progress display.
  void BulkSelection(int state);
  void MoveToMatch(int step, const char* routine);
  // Makes match `index` the view's current match and paints it into view.
  void ShowMatch(int index);
  // The arrows read the match under review as their description: its
  // number of the total and its line ("Match 2 of 4, line 2").
  void DescribeMatchUnderReview();
  // The arrows read the match `index` under review, on `line` (-1: not known).
  void DescribeArrows(int index, int line);
  void WriteHint(const QString& text);

  // Display options and the match extract (match_display_options.cpp).
  void chkHexa_Click();
  void comHexNbr_Click();
  void optSeparator_Click(QRadioButton* option, bool checked);
  void RepaintWithFlags();
  void comSave_Click();
  bool HexNumberKey(QKeyEvent* event);
  void ClosingSteps();
  void SetHexControls(bool on);
  void UpdateLineCount();
  int HexWidthValue() const;
  QByteArray ChosenSeparator() const;
  void StartBusy(bool disable_window);
  bool ShowLines() const;
  bool FixedFont() const;

  Application& app_;
  Engine& engine_;
  Controls c_;
  QSize design_size_;
  QPointer<QWidget> m_owner;
  std::unique_ptr<Resizer> m_resizer;
  SplitterBar* m_splitter = nullptr;  // a child object
  VirtualListView* VL_Match = nullptr;  // a child object
  MatchViewWidget* m_obj = nullptr;     // txtView, a child widget
  std::array<int16_t, 5> m_cols{};
  ImageList state_images_;
  ImageList header_images_;
  bool m_loading = false;
  bool m_initializing = false;
  bool m_resizing = false;
};

}  // namespace tenvik::program
