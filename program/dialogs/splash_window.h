#pragma once
// frmSplash: the program's logo, title, platform, description and version,
// in two roles. At start-up it shows modal unless the setting "Hide" is
// "1", closes itself after five seconds (TmrSplash) and offers ChkHide
// ("Hide this window at next startup"); as the About window it has a
// caption, no ChkHide, and stays until closed. Whenever it unloads it
// stores ChkHide as "Hide" ("1" or "0"). A hidden sequence of clicks (logo,
// platform, version, title, then a double click on the frame, all within
// four seconds of the logo) shows a note about the program's author.
#include "services/windows/program_dialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace tenvik::program {

class SplashWindow : public ProgramDialog {
  Q_OBJECT

 public:
  // The load step: centred on the screen, the texts and the version filled.
  SplashWindow();
  ~SplashWindow() override;

  // The start-up role: unless "Hide" is "1", a new window with TmrSplash
  // on, shown modal owned by `main_window`; answers whether it was shown.
  static bool ShowAtStartup(QWidget* main_window);
  // The About role: a new window captioned "About Mervo Find and Replace",
  // ChkHide hidden, centred over `main_window`, shown modal, then unloaded.
  static void ShowAbout(QWidget* main_window);

  QTimer* TmrSplash() const { return splash_timer_; }
  // Makes the window the About window (caption, no ChkHide).
  void SetAboutRole();

 protected:
  // Form_Unload: ChkHide becomes the setting "Hide".
  void UnloadSteps() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitToTexts();
  void ComOk_Click();
  void TmrSplash_Timer();
  void ResetSequence();
  void SequenceClick(QObject* label);
  void FraMain_DblClick();

  QFrame* frame_ = nullptr;
  QLabel* logo_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* platform_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* version_ = nullptr;
  QCheckBox* hide_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* splash_timer_ = nullptr;
  QTimer* author_timer_ = nullptr;
  // Steps 0 to 3 of the hidden click sequence.
  bool steps_[4] = {false, false, false, false};
};

}  // namespace tenvik::program
