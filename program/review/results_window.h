#pragma once
// frmResult, "Find and replace results": what the last run over the scan
// list left in the engine's three result lists (matched, not matched, in
// error), each in a frame with its counts and a "Save" button that writes
// it as a file list; "View report file" opens the report run's file in the
// external editor and "View error log" the error log; a splitter bar
// shares the height between the upper and the lower panel. Closing the
// window (its close box or Esc) empties the three engine lists and enables
// the main window again.
//
// The main window opens it at the end of a run with ShowResultsWindow.
#include <QByteArray>
#include <QPointer>
#include <array>
#include <memory>

#include "services/layout/resizer.h"
#include "services/views/image_list.h"
#include "services/windows/program_dialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace tenvik::program {

class Application;
class ResultListPanel;
class ReviewOwner;
class SplitterBar;
struct ResultListSpec;

class ResultsWindow : public ProgramDialog {
  Q_OBJECT

 public:
  // Loads the window: its controls, resizer, splitter bar and three lists.
  explicit ResultsWindow(Application& app);
  ~ResultsWindow() override;

  // Disables `owner`'s window, centres this window over it, keeps the
  // report file's name (empty: "View report file" disabled) and fills the
  // three lists from the engine. `run_result` is the run's answer (not
  // read). False after a reported failure.
  bool Initialize(ReviewOwner* owner, int32_t run_result, const QByteArray& report_file = {});

  // The three lists: matched, not matched, in error.
  enum Panel : int { kMatched = 0, kNoMatch = 1, kFailed = 2, kPanelCount = 3 };
  ResultListPanel* panel(int which) const { return panels_[which].get(); }

  // Closed by its close box or Esc; its unload steps empty the engine's
  // result lists and enable the owner.

 protected:
  void UnloadSteps() override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  bool InitSplitterObj();
  void Form_Resize();
  void SaveList(int which);
  void DisplayFileInEditor(const QByteArray& path);
  void comViewLog_Click();

  Application& app_;
  ReviewOwner* owner_ = nullptr;
  QPointer<QWidget> owner_window_;
  QByteArray report_file_;
  std::unique_ptr<Resizer> resizer_;
  std::unique_ptr<SplitterBar> splitter_;
  bool busy_ = false;
  ImageList item_images_;
  ImageList header_images_;
  std::array<std::unique_ptr<ResultListPanel>, kPanelCount> panels_;

  QWidget* fraContent_ = nullptr;
  QGroupBox* FraResults_ = nullptr;
  QWidget* fraResult2_ = nullptr;
  QWidget* picSplitHS1_ = nullptr;
  QWidget* picSplitH1_ = nullptr;
  QPushButton* comViewExtract_ = nullptr;
  QPushButton* comViewLog_ = nullptr;
  std::array<QPushButton*, kPanelCount> save_buttons_{};
  std::array<QWidget*, kPanelCount> hosts_{};
  std::array<QLabel*, kPanelCount> count_labels_{};
  std::array<QLabel*, kPanelCount> selection_labels_{};
  QStatusBar* StatusBar_ = nullptr;
  QLabel* text_panel_ = nullptr;
};

// The main window's end of a run over the scan list: a new results window,
// loaded, initialised with `owner`, the run's answer and the report file
// (report runs only), shown modal over the owner; it is unloaded and gone
// when the call returns.
void ShowResultsWindow(Application& app, ReviewOwner* owner, int32_t run_result,
                       const QByteArray& report_file = {});

}  // namespace tenvik::program
