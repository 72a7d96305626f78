/*
 * Builds the non-modal undo window around a virtual list view over the engine's undo list, with
 * buttons whose commands work on that list. The constructor lays out the controls and creates the
 * resizer. It then sets up the list view with its columns and callbacks, and reads the list file
 * into the engine with every entry ticked. Initialize disables the owner window and centres over
 * it; OpenUndoWindow runs construction, Initialize and show in that order. The window rereads the
 * file when it is activated and the file's identity has changed since the last read. Closing
 * enables the owner again, once.
 */
#include "review/undo_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QStatusBar>

#include "review/form_controls.h"
#include "review/review_images.h"
#include "review/review_owner.h"
#include "services/application.h"
#include "services/engine/callback_frame.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/messages/center_form.h"
#include "services/views/virtual_list_view.h"
#include "services/layout/window_resizer.h"
#include "services/windows/key_preview.h"
#include "services/windows/owner_activation.h"
#include "services/windows/owner_gate.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmUndo";

// One list column: its header caption, plus the width and factor that SetUndoCols passes to
// InsertColumn; the two path columns have width 0 and factor 1, the state and time columns fixed
// widths with factor 0.
struct ColumnSpec {
  const char* caption;
  int width;
  int factor;
};
constexpr ColumnSpec kColumns[] = {
    {"", 20, 0}, {"File to restore", 0, 1}, {"Safe-stored copy", 0, 1}, {"Time", 120, 0}};
// Must equal the number of entries in kColumns: SetUndoCols indexes kColumns up to it, and
// GetUndoColType maps columns beyond it to -1.
constexpr int kColumnCount = 4;

}  // namespace

UndoWindow::UndoWindow(Application& app) : QWidget(nullptr), app_(app) {
  MakeProgramWindow(this, QStringLiteral("frmUndo"));
  // Closing deletes the window, so the destructor follows closeEvent; unloaded_ keeps Form_Unload
  // from running a second time then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Undo last string(s) or block(s) replacement(s)"));
  setFont(ReviewFont());
  resize(TwipsToPixels(6135), TwipsToPixels(3555));
  // Form_Load.
  busy_ = true;
  RunTrapped(ErrorSite{kModule, "Form_Load"}, [&] {
    BuildControls();
    resizer_ = InitResizerObj(this, kModule);
    // LoadUndoList returns at once when no list view was created, and then the file is left
    // unread.
    InitUndoVirtualList();
    LoadUndoList();
  });
  busy_ = false;
  // Esc in any of its controls closes it, unless a command has shut it.
  InstallUnloadKeys(this, kModule, false, [this] { return !OwnerGate::IsEnabled(this); });
}

UndoWindow::~UndoWindow() {
  Form_Unload();
  delete VL_Undo_;
}

void UndoWindow::BuildControls() {
  QGroupBox* frame = MakeFrame(this, "FraResults", "", {0, 0, 6135, 3255}, "0,0,1,1");
  MakeLabel(frame, "LabResults", "Are you sure you want to restore the following modified file(s) ?",
            {240, 330, 5655, 255}, "1/2,0,0,0", Qt::AlignCenter);
  // Ends where the list begins: 30 twips taller, its descenders touched the list's border.
  LabFCount_ = MakeLabel(frame, "LabFCount", "0 object(s)", {135, 615, 2880, 225}, "0,0,0,0");
  LabCount_ = MakeLabel(frame, "LabCount", "0 selected", {4440, 600, 1575, 255}, "1,0,0,0",
                        Qt::AlignRight | Qt::AlignVCenter);
  picUndo_ = MakePicture(frame, "picUndo", {120, 840, 5895, 1815}, "0,0,1,1");
  ComSelectAll_ = MakeButton(frame, "ComSelectAll", "Select All", "Select all files",
                             {120, 2800, 1095, 315}, "0,1,0,0");
  ComDeselectAll_ = MakeButton(frame, "ComDeselectAll", "Deselect All", "Deselect all files",
                               {1320, 2800, 1095, 315}, "0,1,0,0");
  ComInvert_ = MakeButton(frame, "ComInvert", "Invert All", "Invert current file selection",
                          {2520, 2800, 1095, 315}, "0,1,0,0");
  ComOk_ = MakeButton(frame, "ComOk", "Restore", "Restore the selected files",
                      {3720, 2800, 1095, 315}, "1,1,0,0");
  comDone_ = MakeButton(frame, "comDone", "Cancel", "Exit", {4920, 2800, 1095, 315}, "1,1,0,0");
  StatusBar_ = MakeStatusBar(this, &text_panel_);

  // "Cancel" comes first and has the focus when the window opens.
  setTabOrder(comDone_, ComSelectAll_);
  setTabOrder(ComSelectAll_, ComDeselectAll_);
  setTabOrder(ComDeselectAll_, ComInvert_);
  setTabOrder(ComInvert_, ComOk_);
  setTabOrder(ComOk_, picUndo_);

  // The three selection buttons pass 1, 0 and -1 to ChangeAll, which selects all, deselects all or
  // inverts the view's ticks accordingly.
  connect(ComSelectAll_, &QPushButton::clicked, this, [this] {
    ChangeAll("ComSelectAll_Click", 1, "Select files to restore", "Now files to restore");
  });
  connect(ComDeselectAll_, &QPushButton::clicked, this, [this] {
    ChangeAll("ComDeselectAll_Click", 0, "Deselect files to restore",
              "Now deselecting files to restore");
  });
  connect(ComInvert_, &QPushButton::clicked, this, [this] {
    ChangeAll("ComInvert_Click", -1, "Invert file selection", "Now inverting the file selection");
  });
  connect(ComOk_, &QPushButton::clicked, this, &UndoWindow::ComOk_Click);
  connect(comDone_, &QPushButton::clicked, this, [this] {
    // Cancel closes the window inside a trap, so a failure while closing is reported under
    // comDone_Click.
    RunTrapped(ErrorSite{kModule, "comDone_Click"}, [&] { Unload(); });
  });
}

bool UndoWindow::InitUndoVirtualList() {
  // Returns false when the view's own Initialize fails, before any image list or column is set, or
  // when a step fails inside the trap.
  return Trapped(ErrorSite{kModule, "InitUndoVirtualList", "Initializing Lists Collection", true},
                 false, [&] {
                   VL_Undo_ = new VirtualListView(app_.engine(), this);
                   VL_Undo_->setObjectName(QStringLiteral("VL_Undo"));
                   state_images_ = UndoStateImages();
                   header_images_ = SortHeaderImages();
                   // Ties the view to the engine's undo list, which the text, image and draw
                   // callbacks read row by row.
                   VL_Undo_->m_list_nbr = UndoList;
                   VL_Undo_->MyError = &app_.errors();
                   VL_Undo_->Interrupt = &app_.interrupt();
                   VL_Undo_->labCnt = LabFCount_;
                   VL_Undo_->labSel = LabCount_;
                   VL_Undo_->Frm = this;
                   // Long paths keep their file names in view, and show whole
                   // under the pointer.
                   VL_Undo_->CellElide = Qt::ElideMiddle;
                   connect(VL_Undo_, &VirtualListView::ToolTip, this,
                           [this](int item, int column, QString& text) {
                             // Column 0 is the state column with an empty caption, so only the
                             // path and time columns get a tooltip, holding the text AskText gives
                             // for that cell.
                             if (column > 0) text = VL_Undo_->AskText(item, column);
                           });
                   VL_Undo_->ColOffSel << ComSelectAll_;
                   VL_Undo_->ColOnCnt << ComInvert_;
                   VL_Undo_->ColOnSel << ComDeselectAll_ << ComOk_;
                   VL_Undo_->name = QStringLiteral("Undo file list");
                   connect(VL_Undo_, &VirtualListView::ColumnClick, this, &UndoWindow::VL_Undo_ColumnClick);
                   connect(VL_Undo_, &VirtualListView::ItemTextCallback, this,
                           &UndoWindow::VL_Undo_ItemTextCallback);
                   connect(VL_Undo_, &VirtualListView::ItemImageCallback, this,
                           &UndoWindow::VL_Undo_ItemImageCallback);
                   connect(VL_Undo_, &VirtualListView::ItemDrawCallback, this,
                           &UndoWindow::VL_Undo_ItemDrawCallback);
                   connect(VL_Undo_, &VirtualListView::KeyDown, this, &UndoWindow::VL_Undo_KeyDown);
                   connect(VL_Undo_, &VirtualListView::KeyUp, this, &UndoWindow::VL_Undo_KeyUp);
                   connect(VL_Undo_, &VirtualListView::MouseDown, this, &UndoWindow::VL_Undo_MouseDown);
                   // picUndo_ hosts the view; images, styles and columns are set only after the
                   // view is placed there.
                   if (!VL_Undo_->Initialize(picUndo_)) return false;
                   VL_Undo_->SetImageList(state_images_);
                   VL_Undo_->SetHeaderImageList(header_images_);
                   VL_Undo_->SetExtendedStyle(kStyleSubItemImages);
                   VL_Undo_->SetExtendedStyle(kStyleFullRowSelect);
                   SetUndoCols();
                   // The view starts empty; LoadUndoList sets the real count afterwards.
                   VL_Undo_->SetCount(0);
                   VL_Undo_->SetAll();
                   VL_Undo_->Refresh();
                   return true;
                 });
}

bool UndoWindow::SetUndoCols() {
  return Trapped(ErrorSite{kModule, "SetUndoCols", "", true}, false, [&] {
    // Columns are cleared first, so a repeated call rebuilds the four columns instead of adding
    // more.
    VL_Undo_->ClearColumns();
    for (int column = 0; column < kColumnCount; ++column) {
      const ColumnSpec& c = kColumns[column];
      VL_Undo_->InsertColumn(column, QString::fromLatin1(c.caption), c.width, c.factor);
    }
    VL_Undo_->SetHeadersIcon(kHeaderUnsorted);
    // Every header gets the unsorted icon, then the state column's is removed with -1, since a
    // sort by state sets no header icon.
    VL_Undo_->SetHeaderIcon(kUndoState, -1);
    VL_Undo_->ResizeCols();
    VL_Undo_->Refresh();
    return true;
  });
}

void UndoWindow::LoadUndoList() {
  if (VL_Undo_ == nullptr) return;
  Engine& engine = app_.engine();
  // A list file that is gone leaves none of the entries read before.
  engine.ClearUndoList();
  // The count read, negative when the read failed; list_read_ then records the file's identity so
  // activation can tell whether the file changed.
  const int32_t read = engine.GetUndoList();
  list_read_ = IdOf(UndoListPath());
  // A list file that could not be read whole leaves in the engine what it
  // held or read so far; the rows show exactly that, since every entry
  // shown is one that Restore may act on.
  VL_Undo_->SetCount(read >= 0 ? read : engine.GetCount(UndoList, -1));
  // Index -1 applies the state to every entry: each loaded entry starts ticked (1), the state
  // Restore acts on.
  engine.SetState(UndoList, -1, 1);
  VL_Undo_->SetAll();
  VL_Undo_->Refresh();
}

// True only when an identity was recorded at the last read and the file has none now: the file was
// there and is gone.
bool UndoWindow::ListGoneSinceRead() const { return list_read_ && !IdOf(UndoListPath()); }

// Also true when the file appears or is replaced, not just when it goes; changeEvent uses it to
// decide on a reread.
bool UndoWindow::ListOtherSinceRead() const { return IdOf(UndoListPath()) != list_read_; }

// A column's type is its index; a column outside 0 to 3 gives -1, for which the callbacks give no
// text, no image and no colour.
int UndoWindow::GetUndoColType(int column) {
  return column >= 0 && column < kColumnCount ? column : -1;
}

// owner may be null, and then no window is disabled; unlike the results window nothing is filled
// here, since the constructor already read the list.
bool UndoWindow::Initialize(ReviewOwner* owner) {
  return Trapped(ErrorSite{kModule, "initialize"}, false, [&] {
    owner_ = owner;
    owner_window_ = owner != nullptr ? owner->OwnerWindow() : nullptr;
    if (owner_window_ != nullptr) {
      SetOwner(this, owner_window_);
      OwnerGate::SetEnabled(owner_window_, false);
    }
    CenterForm(this, owner_window_);
    return true;
  });
}

void UndoWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each time the window is shown the focus moves to Cancel, matching its first place in the tab
  // order.
  comDone_->setFocus(Qt::OtherFocusReason);
}

// close() sends closeEvent, which runs Form_Unload, and WA_DeleteOnClose then deletes the window.
void UndoWindow::Unload() { close(); }

void UndoWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The user may come back from moving the undo folder away, or back. Not
  // while a command has the window shut: the engine may be inside a call.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || busy_ ||
      !OwnerGate::IsEnabled(this) || EngineCallingBack::Now() || !ListOtherSinceRead()) {
    return;
  }
  // Rereads the file and redraws the rows from what the engine holds afterwards.
  RunTrapped(ErrorSite{kModule, "Form_Activate"}, [&] { LoadUndoList(); });
}

void UndoWindow::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void UndoWindow::Form_Unload() {
  // Reached from closeEvent and again from the destructor; the flag makes the second call do
  // nothing.
  if (unloaded_) return;
  unloaded_ = true;
  if (owner_window_ != nullptr) OwnerGate::SetEnabled(owner_window_, true);
  ReactivateOwner(owner_window_);
  owner_window_ = nullptr;
  // owner_ is dropped too, so a command run after unloading gets no progress bar from the owner.
  owner_ = nullptr;
}

void UndoWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The list's columns are resized along with the resizer's layout, so they follow the window's
  // new width.
  ApplyResize(resizer_.get(), busy_, kModule, [this] {
    if (VL_Undo_ != nullptr) VL_Undo_->ResizeCols();
  });
  if (StatusBar_ != nullptr) PlaceStatusBar(StatusBar_, this);
}

UndoWindow* OpenUndoWindow(Application& app, ReviewOwner* owner) {
  // Failures are reported under the main window's File Undo command and give a null result;
  // Initialize's own result is ignored, and show returns at once since the window is not modal.
  return Trapped(ErrorSite{"frmMain", "M_File_Undo_Click", "Error Undoing Modified File(s)"},
                 static_cast<UndoWindow*>(nullptr), [&] {
                   auto* window = new UndoWindow(app);
                   window->Initialize(owner);
                   window->show();
                   return window;
                 });
}

}  // namespace tenvik::program
