#pragma once
// frmUndo, "Undo last string(s) or block(s) replacement(s)": the safe copies
// the last replace run stored (the engine's UndoList), one row per entry
// with its tick box, original path, safe copy and time, every entry ticked
// when the window opens. Select All, Deselect All and Invert All change the
// ticks; Restore has the engine copy the ticked entries' safe copies back
// over their files and says how many came back; Cancel, the close box or
// Esc close the window. Though modeless, it keeps the main window disabled
// while it is open. It shows what the undo list file holds now: read again
// when the window becomes active after the file went or came back (its
// folder moved away, or back), and before a Restore of a list that went,
// which then restores nothing.
//
// The main window's "Undo last changes" opens it with OpenUndoWindow.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "services/files/file_identity.h"
#include "services/layout/resizer.h"
#include "services/views/image_list.h"

class QLabel;
class QPainter;
class QPushButton;
class QStatusBar;

namespace tenvik::program {

class Application;
class ReviewOwner;
class VirtualListView;

// The columns of the undo list; their numbers are also SortUndo's keys.
enum UndoColumnType : int { kUndoState = 0, kUndoOriginal = 1, kUndoSafeCopy = 2, kUndoTime = 3 };

class UndoWindow : public QWidget {
  Q_OBJECT

 public:
  // Loads the window: its controls, the list, and the engine's undo list
  // read from the undo list file with every entry ticked.
  explicit UndoWindow(Application& app);
  ~UndoWindow() override;

  // Keeps `owner` and disables its window, centres this window over it.
  bool Initialize(ReviewOwner* owner);

  VirtualListView* VL_Undo() const { return VL_Undo_; }
  // Closes the window (Cancel, the close box, Esc); it then deletes itself.
  Q_INVOKABLE void Unload();
  // The column type of a list column (-1 for none).
  static int GetUndoColType(int column);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  bool InitUndoVirtualList();
  bool SetUndoCols();
  void LoadUndoList();
  // The undo list file the rows show is gone; another file, or none,
  // stands at its name.
  bool ListGoneSinceRead() const;
  bool ListOtherSinceRead() const;

  // The three selection commands (all entries), under the progress monitor.
  void ChangeAll(const char* routine, int state, const char* title, const char* action);
  void ComOk_Click();
  void Form_Unload();

  // The list's events.
  void VL_Undo_ColumnClick(int nColumn);
  void VL_Undo_ItemTextCallback(int iItem, int iSubItem, QString& sText);
  void VL_Undo_ItemImageCallback(int iItem, int iSubItem, int& Image);
  void VL_Undo_ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor& ForeColor,
                                QPainter* Hdc, bool& Flag);
  void VL_Undo_KeyDown(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void VL_Undo_KeyUp(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void VL_Undo_MouseDown(int Button, int iItem, int iSubItem, int HitFlags);
  // Toggles one entry's tick and repaints its row.
  void ToggleEntry(int item);
  void ShowOriginal(int item);

  Application& app_;
  ReviewOwner* owner_ = nullptr;
  QPointer<QWidget> owner_window_;
  std::unique_ptr<Resizer> resizer_;
  bool busy_ = false;
  bool unloaded_ = false;
  ImageList state_images_;
  ImageList header_images_;
  VirtualListView* VL_Undo_ = nullptr;
  int last_sorted_ = 0;
  bool descending_ = false;  // the direction of the next sort of the same column
  std::optional<FileId> list_read_;  // the undo list file the rows show

  QWidget* picUndo_ = nullptr;
  QLabel* LabFCount_ = nullptr;
  QLabel* LabCount_ = nullptr;
  QPushButton* ComSelectAll_ = nullptr;
  QPushButton* ComDeselectAll_ = nullptr;
  QPushButton* ComInvert_ = nullptr;
  QPushButton* ComOk_ = nullptr;
  QPushButton* comDone_ = nullptr;
  QStatusBar* StatusBar_ = nullptr;
  QLabel* text_panel_ = nullptr;
};

// "Undo last changes": a new undo window, loaded, initialised with `owner`
// and shown modeless over the owner's window; it deletes itself when it
// closes. Answers the window.
UndoWindow* OpenUndoWindow(Application& app, ReviewOwner* owner);

}  // namespace tenvik::program
