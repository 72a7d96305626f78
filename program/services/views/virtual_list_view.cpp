/*
 * Places a VirtualListWidget with a VirtualListModel over a host widget and answers the owner's
 * calls on it; each cell's text and image are asked of the owner through signals, counted in
 * requests_. Initialize must come first: until list_ exists, most calls return a default or do
 * nothing. Initialize hooks the host's events to WndProcParent and the list's, its viewport's and
 * its header viewport's to WndProc, and the destructor unhooks them before deleting the list.
 * Counts and selection come from the engine inside Trap or RunTrappedOn, which report a failure
 * through MyError. A shared counter and a set of live views let SuspendEnginePainting freeze and
 * release every list's picture at once.
 */
#include "services/views/virtual_list_view.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSet>
#include <QStyle>

#include "services/errors/class_trap.h"
#include "services/views/virtual_list_accessible.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/window_dispatch.h"

namespace tenvik::program {

namespace {

// The module name given with every trapped error of this class.
constexpr const char* kModule = "clsVLFile";

// Every view alive, kept by the constructor and destructor, so SuspendEnginePainting can reach
// each list.
QSet<VirtualListView*>& LiveViews() {
  static QSet<VirtualListView*> views;
  return views;
}
// Nesting depth of SuspendEnginePainting, shared by all views.
int g_suspended = 0;

// A control counts when Tab reaches it and it is not inside the host, which skips the list and its
// own parts.
bool TakesFocus(const QWidget* widget, const QWidget* host) {
  return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !host->isAncestorOf(widget);
}

// Made after the controls around its host, the list would come last in the
// window's tab order: it goes after the last control before its host, or,
// when none is, before the first one after it.
void TakeHostsPlaceInTabOrder(QWidget* host, QWidget* list) {
  // Both walks stop at the window or at a null link.
  QWidget* window = host->window();
  for (QWidget* before = host->previousInFocusChain(); before != nullptr && before != window;
       before = before->previousInFocusChain()) {
    if (TakesFocus(before, host)) {
      QWidget::setTabOrder(before, list);
      return;
    }
  }
  // The first control after the host: the list goes behind it, then the
  // control behind the list (Qt moves nothing after the chain's last).
  for (QWidget* next = host->nextInFocusChain(); next != nullptr && next != window;
       next = next->nextInFocusChain()) {
    if (TakesFocus(next, host)) {
      QWidget::setTabOrder(next, list);
      QWidget::setTabOrder(list, next);
      return;
    }
  }
}

}  // namespace

// Runs body under TrappedOn with this class's module and the routine's name; on a trapped error
// the caller gets failure.
template <class Result, class Body>
Result VirtualListView::Trap(const char* routine, Result failure, Body&& body) const {
  return TrappedOn(MyError, kModule, routine, failure, std::forward<Body>(body));
}

VirtualListView::VirtualListView(Engine& engine, QObject* parent)
    : QObject(parent), engine_(engine), model_(new VirtualListModel(*this)) {
  LiveViews().insert(this);
}

VirtualListView::~VirtualListView() {
  // Removed first, so a suspend or resume during teardown no longer reaches this view.
  LiveViews().remove(this);
  // The host first, then the list window, which then goes.
  if (host_ != nullptr) UnSubClass(host_);
  // The three hooks go in the reverse of Initialize's order before the widget is deleted.
  if (list_ != nullptr) {
    UnSubClass(list_->header()->viewport());
    UnSubClass(list_->viewport());
    UnSubClass(list_);
    delete list_.data();
  }
}

bool VirtualListView::Initialize(QWidget* host) {
  return Trap("Initialize", false, [&] {
    // A second call, or a null host, returns false and changes nothing.
    if (host == nullptr || list_ != nullptr) return false;
    host_ = host;
    ExposeVirtualListsAsTables();
    list_ = new VirtualListWidget(*this, host);
    list_->setModel(model_);
    // The list fills the host's contents; later resizes of the host reach Resize through
    // WndProcParent.
    list_->setGeometry(host->contentsRect());
    list_->show();
    TakeHostsPlaceInTabOrder(host, list_);
    // A click that ends a divider drag (tracking_, set in HandleHeader) is not a column click.
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
      if (!tracking_) emit ColumnClick(section);
    });
    // If a hook fails, false comes back with list_ already made, so a retry is refused by the
    // guard above.
    if (!SubClass(host, this, DispatchMember::WndProcParent)) return false;
    return SubClass(list_, this, DispatchMember::WndProc) &&
           SubClass(list_->viewport(), this, DispatchMember::WndProc) &&
           SubClass(list_->header()->viewport(), this, DispatchMember::WndProc);
  });
}

VirtualListWidget* VirtualListView::hWnd() const { return list_.data(); }

void VirtualListView::SetVisible(int iItem) {
  if (list_ == nullptr || iItem < 0 || iItem >= RowCount()) return;
  // Only the rows scroll; the columns stay where the user put them.
  list_->scrollTo(model_->index(iItem, 0), QAbstractItemView::EnsureVisible);
}

void VirtualListView::SetCount(int Count) {
  if (list_ == nullptr) return;
  // Negative counts become 0; rows are added or taken at the end, so the current row survives.
  model_->SetRowCount(Count < 0 ? 0 : Count);
  list_->viewport()->update();
}

int VirtualListView::RowCount() const { return model_->rowCount(); }

bool VirtualListView::InsertColumn(int Pos, const QString& Text, int Width, int Factor) {
  return Trap("InsertColumn", false, [&] {
    if (list_ == nullptr || Pos < 0) return false;
    // A position past the last column appends. The widget gets the width clamped at 0, while
    // columns_ gets Width and Factor as given, at its end, for ResizeCols.
    const int position = std::min(Pos, GetColumnCount());
    model_->InsertColumn(position, Text);
    list_->setColumnWidth(position, std::max(0, Width));
    columns_.push_back(HeaderColumn{Width, Factor});
    return true;
  });
}

int VirtualListView::GetColumnCount() const { return list_ != nullptr ? model_->columnCount() : 0; }

QString VirtualListView::GetColumnName(int iCol) const {
  return list_ != nullptr ? model_->ColumnTitle(iCol) : QString();
}

QString VirtualListView::SpokenColumnName(int iCol) const {
  const QString title = GetColumnName(iCol);
  // A first column with no title is spoken by the image list's title.
  return title.isEmpty() && iCol == 0 ? images_.title() : title;
}

int VirtualListView::GetColumnFactor(int iCol) {
  return Trap("GetColumnFactor", 0, [&] {
    // Columns count from 1 here: iCol 1 reads columns_[0]; 0 or less throws, which Trap turns into
    // a reported error and a 0, and a column past columns_ gives 0.
    if (iCol < 1) throw std::out_of_range("Subscript out of range");
    return iCol <= static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(iCol - 1)].Factor
                                                     : 0;
  });
}

int VirtualListView::GetWidth() const { return list_ != nullptr ? list_->width() : 0; }

int VirtualListView::GetItem() const {
  if (list_ == nullptr) return -1;
  const QModelIndex current = list_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int VirtualListView::SetHotItem(int p_index) {
  const int previous = hot_item_;
  // A row outside the list clears the hot row; the previous one comes back so a caller can restore
  // it.
  hot_item_ = p_index >= 0 && p_index < RowCount() ? p_index : -1;
  Refresh();
  return previous;
}

bool VirtualListView::SetColumnWidth(int iCol, int Width) {
  if (list_ == nullptr || iCol < 0 || iCol >= GetColumnCount() || Width < 0) return false;
  list_->setColumnWidth(iCol, Width);
  return true;
}

int VirtualListView::ColumnWidth(int iCol) const {
  return list_ != nullptr && iCol >= 0 && iCol < GetColumnCount() ? list_->columnWidth(iCol) : 0;
}

bool VirtualListView::DeleteColumn(int iCol) {
  return Trap("DeleteColumn", false, [&] {
    if (list_ == nullptr || iCol < 0 || iCol >= GetColumnCount()) return false;
    model_->RemoveColumn(iCol);
    // columns_ loses the entry at the same position only where one exists.
    if (iCol < static_cast<int>(columns_.size())) columns_.erase(columns_.begin() + iCol);
    return true;
  });
}

bool VirtualListView::ClearColumns() {
  // Deletes from the last column down, so the remaining indices stay valid; the result is always
  // false.
  for (int column = GetColumnCount() - 1; column >= 0; --column) DeleteColumn(column);
  return false;
}

void VirtualListView::Refresh() {
  if (list_ != nullptr) list_->viewport()->update();
}

void VirtualListView::GetFocus() {
  if (list_ == nullptr) return;
  list_->setFocus(Qt::OtherFocusReason);
  // Processing events lets the focus change arrive before this returns.
  QCoreApplication::processEvents();
}

void VirtualListView::Resize() {
  if (list_ == nullptr || host_ == nullptr) return;
  list_->setGeometry(host_->contentsRect());
  if (DoSizeCols) ResizeCols();
}

void VirtualListView::RepaintItem(int iItem) {
  if (list_ == nullptr) return;
  // The row is repainted across the whole viewport width; events are processed even for a row
  // outside the list.
  if (iItem >= 0 && iItem < RowCount()) {
    const QRect row = list_->visualRect(model_->index(iItem, 0));
    list_->viewport()->update(QRect(0, row.top(), list_->viewport()->width(), row.height()));
  }
  QCoreApplication::processEvents();
}

bool VirtualListView::SetImageList(const ImageList& images) {
  // An empty image list is refused and the previous one kept.
  if (images.isEmpty()) return false;
  images_ = images;
  Refresh();
  return true;
}

bool VirtualListView::SetBackColor(const QColor& Color) {
  // The colour goes to the Base role, which PaintCell uses when the owner sets no back colour.
  if (list_ == nullptr || !Color.isValid()) return false;
  QPalette palette = list_->palette();
  palette.setColor(QPalette::Base, Color);
  list_->setPalette(palette);
  return true;
}

void VirtualListView::SetHeaderImageList(const ImageList& images) {
  header_images_ = images;
  if (list_ != nullptr) list_->header()->viewport()->update();
}

void VirtualListView::SetHeaderIcon(int iCol, int Icon) {
  if (list_ != nullptr) model_->SetHeaderImage(iCol, Icon < 0 ? -1 : Icon);
}

int VirtualListView::HeaderIcon(int iCol) const { return model_->HeaderImage(iCol); }

void VirtualListView::SetHeadersIcon(int Icon) {
  for (int column = 0; column < GetColumnCount(); ++column) SetHeaderIcon(column, Icon);
}

void VirtualListView::SetExtendedStyle(int StyleEx) {
  // Style bits are only added, never cleared.
  style_ |= StyleEx;
  Refresh();
}

void VirtualListView::ResizeCols() {
  if (list_ == nullptr) return;
  // Two frame edges and a vertical scroll bar, whether one shows or not.
  const int margin = 2 * list_->frameWidth() +
                     list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  const std::vector<int> widths = SpreadColumnWidths(list_->width(), margin, columns_);
  for (size_t k = 0; k < widths.size(); ++k) SetColumnWidth(static_cast<int>(k), widths[k]);
  Refresh();
}

void VirtualListView::SetControls() { EnableDisable(GetCnt(), GetSel()); }

void VirtualListView::EnableDisable(int TotCnt, int TotSel) {
  RunTrappedOn(MyError, kModule, "EnableDisable", [&] {
    // With 5 rows and 5 selected, ColOnCnt and ColOnSel are enabled, ColOffCnt and ColOffSel
    // disabled; with 0 rows, the reverse.
    EnableGroup(ColOnCnt, TotCnt != 0);
    EnableGroup(ColOnSel, TotSel != 0);
    EnableGroup(ColOffCnt, TotCnt == 0);
    EnableGroup(ColOffSel, TotSel != TotCnt);
  });
}

int VirtualListView::GetCnt() {
  // The engine's count with -1 here, and with 1 in GetSel.
  return Trap("GetCnt", 0, [&] { return engine_.GetCount(list(), -1); });
}

int VirtualListView::GetSel() {
  return Trap("GetSel", 0, [&] { return engine_.GetCount(list(), 1); });
}

void VirtualListView::DeselectAll() {
  // Row -1 with state 0 here, 1 in SelectAll and -1 in InvertAll.
  RunTrappedOn(MyError, kModule, "DeselectAll", [&] { engine_.SetState(list(), -1, 0); });
}

void VirtualListView::SelectAll() {
  RunTrappedOn(MyError, kModule, "SelectAll", [&] { engine_.SetState(list(), -1, 1); });
}

void VirtualListView::InvertAll() {
  RunTrappedOn(MyError, kModule, "InvertAll", [&] { engine_.SetState(list(), -1, -1); });
}

void VirtualListView::SetLabels() {
  RunTrappedOn(MyError, kModule, "SetLabels", [&] {
    // Each text asks the engine anew.
    if (labCnt != nullptr) WriteText(labCnt, CountText(GetCnt(), CapCnt, "object(s)"));
    if (labSel != nullptr) WriteText(labSel, CountText(GetSel(), CapSel, "selected"));
    if (PanCnt != nullptr) WriteText(PanCnt, CountText(GetCnt(), CapCnt, "object(s)"));
    if (PanSel != nullptr) WriteText(PanSel, CountText(GetSel(), CapSel, "selected"));
  });
}

void VirtualListView::SetAll() {
  RunTrappedOn(MyError, kModule, "SetAll", [&] {
    // The engine is asked once for each count, and each text serves both label and panel.
    const int count = GetCnt();
    const int selected = GetSel();
    const QString count_text = CountText(count, CapCnt, "object(s)");
    const QString selected_text = CountText(selected, CapSel, "selected");
    WriteText(labCnt, count_text);
    WriteText(labSel, selected_text);
    WriteText(PanCnt, count_text);
    WriteText(PanSel, selected_text);
    EnableDisable(count, selected);
  });
}

void VirtualListView::SetActiveItem(int iItem) {
  if (list_ == nullptr || iItem < 0 || iItem >= RowCount()) return;
  SetVisible(iItem);
  // ClearAndSelect with Rows makes the row current and the only one selected.
  list_->selectionModel()->setCurrentIndex(
      model_->index(iItem, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VirtualListView::Enabled(bool p_flag) {
  if (list_ != nullptr) list_->setEnabled(p_flag);
}

QString VirtualListView::AskText(int row, int column) {
  // Stays empty when no handler fills it.
  QString text;
  ++requests_.text;
  emit ItemTextCallback(row, column, text);
  return text;
}

int VirtualListView::AskImage(int row, int column) {
  // Stays 0 when no handler sets it.
  int image = 0;
  ++requests_.image;
  emit ItemImageCallback(row, column, image);
  return image;
}

void VirtualListView::SuspendEnginePainting(bool suspended) {
  if (suspended) {
    // The pictures are taken while the engine may still be asked.
    if (g_suspended++ == 0) {
      for (VirtualListView* view : LiveViews()) {
        if (view->list_ != nullptr && !view->PaintsDuringRuns) view->list_->KeepPicture();
      }
    }
    return;
  }
  // A resume with no suspend open is ignored; pictures go only when the depth returns to 0, so two
  // suspends need two resumes.
  if (g_suspended == 0 || --g_suspended > 0) return;
  for (VirtualListView* view : LiveViews()) {
    if (view->list_ != nullptr) view->list_->DropPicture();
  }
}

bool VirtualListView::EnginePaintingSuspended() { return g_suspended > 0; }

}  // namespace tenvik::program
