#pragma once
// frmStatistics, "File statistics": a file's full name and its numbers of
// lines, words and characters, counted by the engine for the main window.
// A modeless tool window that follows the user through the file lists:
// while it is loaded, the main window refills it with each file that
// becomes current. Enter, Esc and the close box unload it.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/layout/window_resizer.h"

#include "services/windows/tool_window.h"

class QFrame;
class QLabel;

namespace tenvik::program {

class StatisticsWindow : public ToolWindow {
  Q_OBJECT

 public:
  StatisticsWindow();
  ~StatisticsWindow() override;

  // Shows `filename` unchanged and the three counts in plain decimal digits
  // (a "-" before a negative one); answers true.
  bool Initialize(const QString& filename, int64_t chars, int64_t words, int64_t lines);

  // The main window's part after a successful count: the loaded window, or
  // a new one placed beside the right edge of `main_window` 330 twips below
  // its top; initialised, and a new one shown owned by `main_window`.
  static StatisticsWindow* Display(QWidget* main_window, const QString& filename, int64_t chars,
                                   int64_t words, int64_t lines);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void UnloadSteps() override;

 private:
  void NameValuesForReaders(const QString& filename);

  QFrame* back_ = nullptr;
  QLabel* file_ = nullptr;
  QLabel* lines_ = nullptr;
  QLabel* words_ = nullptr;
  QLabel* chars_ = nullptr;
  std::vector<QLabel*> captions_;  // of lines, words and characters
  std::unique_ptr<Resizer> m_resizer;
  bool m_resizing = false;
};

}  // namespace tenvik::program
