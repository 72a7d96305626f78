#pragma once
// frmOptions, "Options": the command line of the external editor (the
// setting "Editor"), typed or browsed for, with a collapsible " Usage "
// panel that explains "%F", "%P" and "%N". Done and Enter store the text
// as "Editor" and as the program's editor command; Esc and the close box
// leave both as they were.
#include "services/windows/program_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tenvik::program {

class OptionsWindow : public ProgramDialog {
  Q_OBJECT

 public:
  // The load step: the program's editor command in the box, collapsed.
  OptionsWindow();
  ~OptionsWindow() override;

  // The main window's Options command: a new window centred over
  // `main_window` and shown modal.
  static void ShowOptions(QWidget* main_window);

 private:
  void comMore_Click();
  void comEditor_Click();
  void comDone_Click();

  QGroupBox* editor_frame_ = nullptr;
  QLineEdit* editor_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* more_ = nullptr;
  QPushButton* done_ = nullptr;
  QGroupBox* usage_ = nullptr;
};

}  // namespace tenvik::program
