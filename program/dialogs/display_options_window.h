#pragma once
// frmDisplayOptions, "Display preferences": which columns the file lists
// show, and with them which file information the engine fetches. The
// window edits a copy of the column flags (one byte per column type,
// 1 = shown) that Terminate hands back; every click changes the copy at
// once, so there is no cancel: Done, Enter, Esc and the close box all keep
// the changes. The file name and path columns are always on.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "services/windows/program_dialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace tenvik::program {

class DisplayOptionsWindow : public ProgramDialog {
  Q_OBJECT

 public:
  DisplayOptionsWindow();
  ~DisplayOptionsWindow() override;

  // Copies `flags` (indexed by column type, at least ten bytes) and shows
  // them; false, with a logged report, for fewer than ten flags.
  bool Initialize(std::span<const uint8_t> flags);
  // Copies the window's flags back into `flags`; false, leaving `flags` as
  // it was, when it holds fewer than ten.
  bool Terminate(std::span<uint8_t> flags) const;

  // The main window's Preferences command: the loaded window or a new one,
  // initialised with `flags`, centred over `main_window` and shown modal;
  // then its flags are copied back into `flags` and it is unloaded. False
  // when Initialize refused (nothing shown, `flags` unchanged).
  static bool Edit(QWidget* main_window, std::span<uint8_t> flags);

  // The window's flags stay readable (Terminate) until the modal display
  // that unloaded it has returned.

 private:
  struct Box {
    QCheckBox* check;
    int column;
  };
  void BoxClicked(const Box& box);

  QGroupBox* frame_ = nullptr;
  QCheckBox* filename_ = nullptr;
  QCheckBox* path_ = nullptr;
  // The boxes that write a flag: path, icon, type, the three times, size
  // and attributes.
  std::vector<Box> boxes_;
  QPushButton* done_ = nullptr;
  std::vector<uint8_t> m_flags;
};

}  // namespace tenvik::program
