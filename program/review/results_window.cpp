/*
 * Builds and runs the modal results window over the engine's three result lists. The constructor
 * lays out the controls in twips. It then creates the resizer and the vertical splitter bar
 * between the upper frame and the lower picture. Each ResultListPanel gets its host picture, count
 * and selection labels, buttons and the shared status-bar label. Initialize must follow, to
 * disable the owner window and fill the panels; ShowResultsWindow runs that order, executes the
 * dialog, then unloads and deletes it. Unloading clears the three engine lists, empties the views
 * and enables and reactivates the owner.
 */
#include "review/results_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QStatusBar>

#include "review/form_controls.h"
#include "review/result_list_panel.h"
#include "review/review_images.h"
#include "review/review_owner.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/layout/splitter_bar.h"
#include "services/layout/window_resizer.h"
#include "services/messages/center_form.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/key_preview.h"
#include "services/windows/owner_activation.h"
#include "services/windows/owner_gate.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// Module name given to every ErrorSite in this file, so each reported failure names "frmResult"
// together with its routine.
constexpr const char* kModule = "frmResult";

// A splitter's grip (visible at rest) or its full-length bar (while dragged).
QFrame* MakeSplitterPart(QWidget* parent, const char* name, const TwipRect& twips, const char* tag,
                         bool grip) {
  auto* part = new QFrame(parent);
  PlaceControl(part, name, twips, tag);
  part->setToolTip(QStringLiteral("Resize panels"));
  // The grip gets a raised one-pixel panel border; the full bar instead fills its background with
  // the palette's dark role, showing as a solid band.
  if (grip) {
    part->setFrameStyle(QFrame::Panel | QFrame::Raised);
    part->setLineWidth(1);
  } else {
    part->setAutoFillBackground(true);
    part->setBackgroundRole(QPalette::Dark);
  }
  return part;
}

}  // namespace

ResultsWindow::ResultsWindow(Application& app) : ProgramDialog(QStringLiteral("frmResult")), app_(app) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Find and replace results"));
  setFont(ReviewFont());
  // Opens at 7170 x 7095 twips, the same size fraContent_ is given, so the content picture starts
  // out filling the window.
  resize(TwipsToPixels(7170), TwipsToPixels(7095));
  // Form_Load.
  busy_ = true;
  // busy_ is set before this trapped load and cleared after it, so resize events raised while the
  // controls are created reach ApplyResize marked busy.
  RunTrapped(ErrorSite{kModule, "Form_Load"}, [&] {
    BuildControls();
    // The resizer must exist before InitSplitterObj, which hands resizer_.get() to the splitter
    // bar.
    resizer_ = InitResizerObj(this, kModule);
    AllowLowerByResizer(this, *resizer_);
    InitSplitterObj();
    item_images_ = ResultItemImages();
    header_images_ = SortHeaderImages();
    // Indexed in panel order, so specs[kMatched], specs[kNoMatch] and specs[kFailed] line up with
    // the labels, hosts and save buttons BuildControls stored under the same indexes.
    const ResultListSpec* specs[kPanelCount] = {&kMatchedListSpec, &kNoMatchListSpec,
                                                &kErrorListSpec};
    for (int k = 0; k < kPanelCount; ++k) {
      panels_[k] = std::make_unique<ResultListPanel>(app_.engine(), *specs[k]);
      ResultListPlace place;
      place.window = this;
      place.host = hosts_[k];
      place.countLabel = count_labels_[k];
      place.selectionLabel = selection_labels_[k];
      // Only the failed panel gets two buttons, "View error log" first and then its Save button;
      // the other two panels get Save alone.
      if (k == kFailed) place.buttons << comViewLog_;
      place.buttons << save_buttons_[k];
      place.statusPanel = text_panel_;
      // All three panels share the same item and header image lists, and the application's error
      // object and interrupt.
      panels_[k]->Initialize(place, item_images_, header_images_, &app_.errors(), &app_.interrupt());
    }
  });
  busy_ = false;
  // Esc in any of its controls unloads it, unless a command has shut it.
  InstallUnloadKeys(this, kModule, false, [this] { return !OwnerGate::IsEnabled(this); });
}

ResultsWindow::~ResultsWindow() { RunUnloadSteps(); }

void ResultsWindow::BuildControls() {
  // The content fills the window, the status bar over its foot.
  fraContent_ = MakePicture(this, "fraContent", {0, 0, 7170, 7095}, "0,0,1,1");

  // Rectangles are {left, top, width, height} in twips: the upper frame spans 0 to 2775, the
  // splitter band 2820 to 2920, and the lower picture 2920 to 6775 (2920 + 3855).
  FraResults_ = MakeFrame(fraContent_, "FraResults", " Files that matched", {40, 0, 7095, 2775},
                          "0,0,1,1/2");
  count_labels_[kMatched] =
      MakeLabel(FraResults_, "labCnt", "0 object(s)", {120, 240, 2880, 255}, "0,0,0,0");
  selection_labels_[kMatched] =
      MakeLabel(FraResults_, "labSel", "0 selected", {5400, 240, 1575, 255}, "1,0,0,0",
                Qt::AlignRight | Qt::AlignVCenter);
  hosts_[kMatched] = MakePicture(FraResults_, "picResult", {120, 480, 6855, 1815}, "0,0,1,1");
  comViewExtract_ = MakeButton(FraResults_, "comViewExtract", "View report file",
                               "Display the report output file", {120, 2355, 1455, 315}, "0,1,0,0");
  save_buttons_[kMatched] = MakeButton(FraResults_, "comResult", "Save",
                                       "Save the matching file list to file",
                                       {5640, 2355, 1335, 315}, "1,1,0,0");

  // The full-width bar and its shorter grip lie on the same 100-twip band at 2820, between the
  // upper frame's foot and the lower picture's top.
  picSplitHS1_ = MakeSplitterPart(fraContent_, "picSplitHS1", {40, 2820, 7095, 100}, "0,1/2,1,0",
                                  false);
  picSplitH1_ = MakeSplitterPart(fraContent_, "picSplitH1", {3165, 2820, 1095, 100}, "1/2,1/2,0,0",
                                 true);

  fraResult2_ = MakePicture(fraContent_, "fraResult2", {40, 2920, 7095, 3855}, "0,1/2,1,1/2");
  // The two lower frames share fraResult2_'s 3855 twips: "did not match" from 0 to 2055, and "in
  // error" from 2040 to the foot (2040 + 1815 = 3855), overlapping by 15.
  QGroupBox* fraNomatch = MakeFrame(fraResult2_, "fraNomatch", " Files that did not match",
                                    {0, 0, 7095, 2055}, "0,0,1,1/2");
  count_labels_[kNoMatch] =
      MakeLabel(fraNomatch, "labNomatchCnt", "0 object(s)", {120, 240, 2880, 255}, "0,0,0,0");
  selection_labels_[kNoMatch] =
      MakeLabel(fraNomatch, "labNomatchSel", "0 selected", {5400, 240, 1575, 255}, "1,0,0,0",
                Qt::AlignRight | Qt::AlignVCenter);
  hosts_[kNoMatch] = MakePicture(fraNomatch, "picNomatch", {120, 480, 6855, 1095}, "0,0,1,1");
  save_buttons_[kNoMatch] = MakeButton(fraNomatch, "comNomatch", "Save",
                                       "Save non-matching file list to file",
                                       {5640, 1635, 1335, 315}, "1,1,0,0");

  QGroupBox* fraError =
      MakeFrame(fraResult2_, "fraError", " Files in error", {0, 2040, 7095, 1815}, "0,1/2,1,1/2");
  count_labels_[kFailed] =
      MakeLabel(fraError, "labErrorCnt", "0 object(s)", {120, 240, 2880, 255}, "0,0,0,0");
  selection_labels_[kFailed] =
      MakeLabel(fraError, "labErrorSel", "0 selected", {5400, 240, 1575, 255}, "1,0,0,0",
                Qt::AlignRight | Qt::AlignVCenter);
  hosts_[kFailed] = MakePicture(fraError, "picError", {120, 480, 6855, 855}, "0,0,1,1");
  comViewLog_ = MakeButton(fraError, "comViewLog", "View error log", nullptr,
                           {120, 1380, 1455, 315}, "0,1,0,0");
  save_buttons_[kFailed] = MakeButton(fraError, "comError", "Save",
                                      "Save the files in error list to file",
                                      {5640, 1380, 1335, 315}, "1,1,0,0");

  StatusBar_ = MakeStatusBar(this, &text_panel_);

  // k is captured by value, so each Save button calls SaveList with its own panel's index.
  for (int k = 0; k < kPanelCount; ++k) {
    connect(save_buttons_[k], &QPushButton::clicked, this, [this, k] { SaveList(k); });
  }
  connect(comViewExtract_, &QPushButton::clicked, this, [this] {
    // Reads report_file_ at click time, as Initialize stored it; Initialize leaves this button
    // disabled when that name is empty.
    RunTrapped(ErrorSite{kModule, "comViewExtract_Click"}, [&] { DisplayFileInEditor(report_file_); });
  });
  connect(comViewLog_, &QPushButton::clicked, this, &ResultsWindow::comViewLog_Click);
}

bool ResultsWindow::InitSplitterObj() {
  // Returns false when a step fails inside the trap, and true once the bar is fully set up; the
  // constructor does not look at the result.
  return Trapped(ErrorSite{kModule, "InitSplitterObj", "", true}, false, [&] {
    splitter_ = std::make_unique<SplitterBar>();
    splitter_->m_error = &app_.errors();
    splitter_->m_resizer = resizer_.get();
    splitter_->m_form = this;
    splitter_->set_container(fraContent_);
    splitter_->set_anchor(picSplitH1_);
    splitter_->set_splitter(picSplitHS1_);
    splitter_->m_do_x = false;
    splitter_->m_do_y = true;
    splitter_->m_limit_t = 2500;
    // The bar keeps 3760 twips (the lower panel's least height) above the window's foot.
    splitter_->m_limit_b = 3760;
    // FraResults_ lies above the band and fraResult2_ below it, so a drag of the bar moves height
    // from one to the other.
    splitter_->Add_Top(FraResults_);
    splitter_->Add_Bottom(fraResult2_);
    // Mouse handling is attached only after the container, both parts, the limits and both sides
    // are set, and the bar is then settled before the window is shown.
    splitter_->AttachMouse();
    splitter_->SettleWithinMargins();
    return true;
  });
}

bool ResultsWindow::Initialize(ReviewOwner* owner, int32_t, const QByteArray& report_file) {
  // owner may be null: then no window is disabled and CenterForm is given a null window.
  return Trapped(ErrorSite{kModule, "initialize"}, false, [&] {
    owner_ = owner;
    owner_window_ = owner != nullptr ? owner->OwnerWindow() : nullptr;
    if (owner_window_ != nullptr) {
      SetOwner(this, owner_window_);
      OwnerGate::SetEnabled(owner_window_, false);
    }
    CenterForm(this, owner_window_);
    report_file_ = report_file;
    // A panel left null by a failed load is skipped; every other panel takes the owner before it
    // fills from the engine.
    for (auto& panel : panels_) {
      if (panel == nullptr) continue;
      panel->SetOwner(owner);
      panel->Fill();
    }
    comViewExtract_->setEnabled(!report_file_.isEmpty());
    return true;
  });
}

void ResultsWindow::comViewLog_Click() {
  RunTrapped(ErrorSite{kModule, "comViewLog_Click"}, [&] {
    if (owner_ != nullptr) owner_->M_ToolsDisplayLog_Click();
  });
}

void ResultsWindow::reject() {
  // QDialog's own Esc and the close box: the window unloads, unless a
  // command (a save under the progress monitor) has shut it.
  if (OwnerGate::IsEnabled(this)) Unload();
}

void ResultsWindow::UnloadSteps() {
  RunTrapped(ErrorSite{kModule, "Form_Unload"}, [&] {
    Engine& engine = app_.engine();
    for (ListId list : {ResultList, NoMatchList, ErrorList}) engine.Clear(list);
    // The lists show no rows of what the engine no longer holds.
    for (auto& panel : panels_) {
      if (panel != nullptr && panel->view() != nullptr) panel->view()->SetCount(0);
    }
  });
  // Kept outside the trap, so the owner is enabled and reactivated even when clearing the lists
  // fails.
  if (owner_window_ != nullptr) OwnerGate::SetEnabled(owner_window_, true);
  ReactivateOwner(owner_window_);
  // Nulled so a repeated unload finds no owner window to enable.
  owner_window_ = nullptr;
}

void ResultsWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void ResultsWindow::Form_Resize() {
  // busy_ is passed along, true only during the constructor's load, and the splitter bar takes
  // part in the layout; the status bar is placed afterwards.
  ApplyResize(resizer_.get(), busy_, kModule, splitter_.get());
  if (StatusBar_ != nullptr) PlaceStatusBar(StatusBar_, this);
}

void ShowResultsWindow(Application& app, ReviewOwner* owner, int32_t run_result,
                       const QByteArray& report_file) {
  // The QPointer reads null if the window is destroyed during exec, so the unload and delete below
  // are then skipped rather than repeated.
  QPointer<ResultsWindow> window = new ResultsWindow(app);
  window->Initialize(owner, run_result, report_file);
  // Initialize's result is not checked: the dialog is shown even after a reported failure.
  window->exec();
  // Gone now, not at the next turn of the event loop: the main window's
  // current list no longer names one of its lists.
  if (window != nullptr) {
    window->Unload();
    delete window.data();
  }
}

}  // namespace tenvik::program
