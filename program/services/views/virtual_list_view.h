#pragma once
// clsVLFile: one engine list on screen. The view creates its list window (a
// QTreeView in report look, VirtualListWidget) inside a host widget that
// its owner provides, and keeps no rows: the list knows only how many
// there are. Whenever a cell is drawn, the view raises its events and the
// owner answers them from the engine:
//
//   connect(view, &VirtualListView::ItemTextCallback, this, &Owner::VL_File_ItemTextCallback);
//   void Owner::VL_File_ItemTextCallback(int iItem, int iSubItem, QString& sText) {
//     sText = QString::fromUtf8(engine.GetFilename(ScanList, iItem).trimmed());
//   }
//
// Events with reference arguments are answered by setting them in a slot
// connected directly (the default on the GUI thread). The selection of
// every item lives in the engine; the view reads the list's count and
// selection count from it, writes them into labels and status panels, and
// enables the controls that depend on them.
//
// The list window's and the host's events reach WndProc and WndProcParent
// through the window dispatch (services/windows/window_dispatch.h):
// focus, keys, mouse buttons and moves, tool tips, header clicks and the
// host's resize. Cells are asked as the rows are painted (PaintRow).
#include <QColor>
#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "services/engine/callback_frame.h"
#include "services/engine/engine.h"
#include "services/views/column_widths.h"
#include "services/views/image_list.h"
#include "services/views/list_dependents.h"

namespace tenvik::program {

class ErrorObject;
class InterruptFlag;
class VirtualListModel;
class VirtualListWidget;

// Extended styles an owner may add (SetExtendedStyle).
enum ListStyle : int {
  kStyleSubItemImages = 2,  // cells other than the first may show an image
  kStyleFullRowSelect = 32, // the current row is highlighted across
};

// How many cells the view asked of its owner, by kind.
struct CellRequests {
  long long text = 0;
  long long image = 0;
  long long state = 0;
  long long draw = 0;
  long long total() const { return text + image + state + draw; }
};

class VirtualListView : public QObject {
  Q_OBJECT

 public:
  explicit VirtualListView(Engine& engine, QObject* parent = nullptr);
  ~VirtualListView() override;

  // Fields the owner sets.
  bool DoSizeCols = false;        // Resize also spreads the columns
  QPointer<QWidget> Frm;          // the owning window
  int32_t m_list_nbr = 0;         // the ListId shown
  QString name;                   // display name ("file list")
  QString CapCnt;                 // word after the count; empty: "object(s)"
  QString CapSel;                 // word after the selection count; empty: "selected"
  QPointer<QObject> labCnt, labSel;  // labels of the two counts
  QPointer<QObject> PanCnt, PanSel;  // status panels of the two counts
  ControlGroup ColOnCnt;   // enabled while the list has an item
  ControlGroup ColOnSel;   // enabled while an item is selected
  ControlGroup ColOffCnt;  // enabled while the list is empty
  ControlGroup ColOffSel;  // enabled while not every item is selected
  ErrorObject* MyError = nullptr;
  InterruptFlag* Interrupt = nullptr;
  // The list asks the engine while a run waits for it (the match viewer's
  // list during a review), so a run's suspension of painting passes it by.
  bool PaintsDuringRuns = false;
  // Where a cell's text too wide for it is cut: paths keep their file
  // names with Qt::ElideMiddle.
  Qt::TextElideMode CellElide = Qt::ElideRight;

  // Creates the list window over the host's whole client area and
  // subclasses both; false with no host or when it already exists.
  bool Initialize(QWidget* host);
  // The list window; null before Initialize.
  VirtualListWidget* hWnd() const;
  QWidget* host() const { return host_; }

  void SetVisible(int iItem);
  void SetCount(int Count);
  int RowCount() const;
  bool InsertColumn(int Pos, const QString& Text, int Width, int Factor);
  int GetColumnCount() const;
  QString GetColumnName(int iCol) const;
  int GetColumnFactor(int iCol);  // 1-based record
  int GetWidth() const;
  bool GetMouseItem(int& iItem, int& iSubItem, int& HitFlags) const;
  int GetItem() const;
  int GetHotItem() const { return hot_item_; }
  int SetHotItem(int p_index);
  bool SetColumnWidth(int iCol, int Width);
  int ColumnWidth(int iCol) const;
  bool DeleteColumn(int iCol);
  bool ClearColumns();
  void Refresh();
  void GetFocus();
  void Clear() { SetCount(0); }
  void Resize();
  void RepaintItem(int iItem);
  // Draws `icon` into the cell's image place (one pixel right of and below
  // its corner) with `Hdc`, the painter of an ItemDrawCallback.
  void PaintIcon(int iItem, int iSubItem, const QPixmap& icon, QPainter* Hdc);
  void PaintIcon(int iItem, int iSubItem, const ImageList& icon_list, int icon_index, QPainter* Hdc);
  bool SetImageList(const ImageList& images);
  bool SetBackColor(const QColor& Color);
  void SetHeaderImageList(const ImageList& images);
  void SetHeaderIcon(int iCol, int Icon);
  int HeaderIcon(int iCol) const;
  void SetHeadersIcon(int Icon);
  void SetExtendedStyle(int StyleEx);
  // The cell at a point of the list's client area (viewport pixels).
  bool HitTest(int X, int Y, int& iItem, int& iSubItem, int& fFlags) const;
  void ResizeCols();
  void SetControls();
  void EnableDisable(int TotCnt, int TotSel);
  int GetCnt();
  int GetSel();
  void DeselectAll();
  void SelectAll();
  void InvertAll();
  void SetLabels();
  void SetAll();
  void SetActiveItem(int iItem);
  void Enabled(bool p_flag);

  // The handlers of the list window's and the host's events (dispatch).
  Q_INVOKABLE bool WndProc(QWidget* hwnd, QEvent* event);
  Q_INVOKABLE bool WndProcParent(QWidget* hwnd, QEvent* event);

  // Painting, for the list window: one row's cells, asked as they are drawn.
  void PaintRow(QPainter& painter, int row, const QRect& row_rect);
  // A cell's text and image, asked of the owner.
  QString AskText(int row, int column);
  // The text a cell shows, cut to the cell's width as it is painted.
  QString ShownText(int row, int column);
  int AskImage(int row, int column);
  // Whether a cell shows a check box (its image is one of the two boxes),
  // and whether that box is ticked.
  bool IsCheckCell(int row, int column);
  bool IsTicked(int row, int column);
  // The words of the mark a cell shows ("matched"); empty for none.
  QString ImageName(int row, int column);
  // A column's name for a reader: its caption, or for the first column
  // (the row's tick or mark) with none, what its images show.
  QString SpokenColumnName(int column) const;
  // A left click on a cell's check box, as the mouse gives it, for a
  // screen reader's toggle; nothing while the list takes no input.
  void ClickCheckBox(int row, int column);
  const ImageList& HeaderImages() const { return header_images_; }
  VirtualListModel* model() const { return model_; }

  const CellRequests& cellRequests() const { return requests_; }
  void ResetCellRequests() { requests_ = CellRequests(); }

  // While a command runs inside the engine no list asks it anything: each
  // list keeps its last picture until painting resumes and it refreshes.
  static void SuspendEnginePainting(bool suspended);
  static bool EnginePaintingSuspended();
  // Whether this list keeps its picture now. A list painted from a callback
  // of a short call (a count's status text), outside any command, has no
  // picture: it paints its background and again once the call is over. A
  // list that paints during runs asks the engine when the match viewer may.
  bool PaintingSuspended() const {
    if (PaintsDuringRuns) return !EngineCallingBack::ViewerMayCall();
    return EnginePaintingSuspended() || EngineCallingBack::Now();
  }

 signals:
  void ColumnClick(int nColumn);
  void ItemImageCallback(int iItem, int iSubItem, int& Image);
  void ItemStateCallback(int iItem, int iSubItem, int& State);
  void ItemTextCallback(int iItem, int iSubItem, QString& sText);
  // BackColor and ForeColor keep what the last handler left (invalid: the
  // list's own colour) and apply to every later cell until changed; Flag
  // true means the handler painted the cell itself with Hdc.
  void ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor& ForeColor,
                        QPainter* Hdc, bool& Flag);
  void ToolTip(int iItem, int iSubItem, QString& sText);
  void KeyDown(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void KeyUp(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void MouseDown(int Button, int iItem, int iSubItem, int HitFlags);
  void MouseUp(int Button, int iItem, int iSubItem, int HitFlags);
  void MouseMove(int Button, int iItem, int iSubItem, int HitFlags);

 private:
  template <class Result, class Body>
  Result Trap(const char* routine, Result failure, Body&& body) const;
  ListId list() const { return static_cast<ListId>(m_list_nbr); }

  // Event handling (virtual_list_events.cpp).
  bool HandleKey(QEvent* event);
  void RightClickCurrentRow();
  bool HandleMouse(QWidget* hwnd, QEvent* event);
  bool HandleToolTip(QEvent* event);
  bool HandleHeader(QEvent* event);
  bool OnDivider(int x) const;

  // Painting (virtual_list_paint.cpp).
  QRect CellRect(int row, int column, const QRect& row_rect) const;
  QRect IconRect(const QRect& cell) const;
  bool HasImagePlace(int column) const;
  // Where the cell's text goes, right of its image when it has one.
  QRect TextRect(const QRect& cell, bool with_image) const;
  void RaiseDraw(int row, int column, QPainter* painter, bool& owner_drew);
  void PaintCell(QPainter& painter, int row, int column, const QRect& cell, bool highlighted);

  Engine& engine_;
  QPointer<QWidget> host_;
  QPointer<VirtualListWidget> list_;  // goes with its host
  VirtualListModel* model_ = nullptr;
  std::vector<HeaderColumn> columns_;
  ImageList images_;
  ImageList header_images_;
  int style_ = 0;
  int hot_item_ = -1;

  // Input state of the list window.
  bool has_focus_ = false;
  bool tracking_ = false;  // a column divider is being dragged
  bool has_last_move_ = false;
  QPoint last_move_;

  // The colours the last ItemDrawCallback left; they carry to later cells.
  QColor back_colour_;
  QColor fore_colour_;
  CellRequests requests_;
};

}  // namespace tenvik::program
