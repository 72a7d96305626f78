#pragma once
// frmFind, "Find in file list": a small modeless tool window over one of
// the main window's file lists. The user types a text (or picks one of the
// program-wide history of searched texts), chooses the column to look in
// and the options "Whole word" and "Match Case", then steps from matching
// row to matching row ("Find", or Enter in the text box), counts the
// matching rows ("Count All") or selects exactly them ("Select Match").
// The engine searches (FindInList); the window keeps the row the next
// "Find" starts at. "Done", Esc and the close box unload it.
//
// While a command is inside the engine the window is shut and the tool
// windows locked (the progress monitor, armed for 1000 ms), the window that
// shows the list is shut too and the lists keep their last picture, so
// nothing asks the engine until it returns (also while the list's counts
// are read again after "Select Match"). After "Select Match" the
// list's owning window (its `Frm`), when it is a SelectionSizeOwner,
// writes its selection size again.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <span>

#include "services/windows/tool_window.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tenvik::program {

class VirtualListView;

class FindWindow : public ToolWindow {
  Q_OBJECT

 public:
  // The load step: search position 0, the history in the drop-down (its
  // newest entry in the text box), the enabling rule applied.
  FindWindow();
  ~FindWindow() override;

  // Searches `p_list` from now on: the choices of "Search in" are the
  // columns 2 to 9 that `p_flags` (one byte per column type) marks as shown,
  // the first selected and the search position 0; a non-empty
  // `SearchString` goes into the text box; the caption names the list.
  // False, changing nothing, without a list; false with a logged report
  // when `p_flags` holds fewer than ten bytes.
  bool Initialize(VirtualListView* p_list, std::span<const uint8_t> p_flags,
                  const QString& SearchString = QString());

  // The main window's "Find" command: the loaded window or a new one,
  // initialised with `list` and `flags` and, when that answers true,
  // centred over `main_window` and shown owned by it. Null when refused
  // (a window that was loaded stays loaded and hidden).
  static FindWindow* Open(QWidget* main_window, VirtualListView* list,
                          std::span<const uint8_t> flags);

  // The list searched; null before Initialize and after unloading.
  VirtualListView* m_list() const { return list_; }
  // The row the next "Find" starts at.
  int32_t SearchPosition() const { return position_; }

 protected:
  void UnloadSteps() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Command { Find, Count, Select };

  void ComFind_Click();
  void ComCount_Click();
  void ComSelectMatch_Click();
  void comDone_Click();
  void CboSearchIn_Click();
  void ChkWholeWord_Click();
  void ChkMatchCase_Click();
  void TxtFind_Change();
  void TxtFind_GotFocus();
  void TxtFind_LostFocus();
  void AddToFindStrings(const QString& text);
  void LoadCombo(bool p_select);

  // The frame shared by the three commands: the empty text refused, then
  // the chronometer, the monitor and the hourglass around the command's
  // own step, stopped again on every way out.
  void RunCommand(Command command, const char* routine);
  // FindInList on the list.
  int32_t SearchList(const QByteArray& text, int32_t column, bool whole_word, bool match_case,
                     int32_t start, bool stop_at_first, bool select);
  void ShowResult(const QString& message, const QString& title, int icon, bool owned);

  QFrame* back_ = nullptr;
  QComboBox* find_ = nullptr;
  QComboBox* search_in_ = nullptr;
  QLabel* search_in_label_ = nullptr;
  QCheckBox* whole_word_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QPushButton* count_ = nullptr;
  QPushButton* select_match_ = nullptr;
  QPushButton* find_next_ = nullptr;
  QPushButton* done_ = nullptr;

  QPointer<VirtualListView> list_;
  int32_t position_ = 0;
  QString text_at_focus_;
  // Set while a command gives the focus back to where it was.
  bool quiet_focus_ = false;
};

}  // namespace tenvik::program
