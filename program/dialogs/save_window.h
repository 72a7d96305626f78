#pragma once
// frmSave, "Save file selection to file": writes the selected entries of
// one file list into a delimited text file, one line per entry with the
// ticked columns in column order, joined by a tab, a comma or any text
// typed in "Other" (several characters allowed), each line ended by CR LF.
// The engine writes the file (SaveSelection); the window gathers the
// choices, checks the number of lines written against the number of
// selected entries and tells the user the outcome. A modal window, one per
// command: a save that got past the file-name check, "Cancel" and Esc
// unload it.
#include <QPointer>
#include <cstdint>
#include <span>
#include <vector>

#include "services/windows/program_dialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tenvik::program {

class VirtualListView;

class SaveWindow : public ProgramDialog {
  Q_OBJECT

 public:
  // The load step: the tab separator selected, "Other" shut.
  SaveWindow();
  ~SaveWindow() override;

  // The list view whose engine list is saved; null before Initialize and
  // after unloading.
  QPointer<VirtualListView> CForm;

  // Keeps `p_list`, ticks and enables the file-name box and enables each
  // other column box exactly when `p_flags` (one byte per column type)
  // marks its column as shown. False without a list; false with a logged
  // report when `p_flags` holds fewer than ten bytes.
  bool Initialize(VirtualListView* p_list, std::span<const uint8_t> p_flags);

  // The main window's "Save selection" command: a new window initialised
  // with `list` and `flags` and, only when that answers true, centred over
  // `main_window` and shown modal owned by it; unloaded afterwards. Nothing
  // happens without a list.
  static void Run(QWidget* main_window, VirtualListView* list, std::span<const uint8_t> flags);

 protected:
  void UnloadSteps() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ColumnBox {
    QCheckBox* check;
    int column;
  };

  void comFile_Click();
  void comSave_Click();
  void comDone_Click();
  void UpdateSeparator(const char* routine);
  void txtOther_GotFocus();
  void ShowOutcome(const QString& message, const QString& title, int icon);
  QByteArray Separator() const;

  QGroupBox* file_frame_ = nullptr;
  QLineEdit* file_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* done_ = nullptr;
  QGroupBox* infos_ = nullptr;
  std::vector<ColumnBox> columns_;  // file name first
  QGroupBox* separator_frame_ = nullptr;
  QRadioButton* tab_ = nullptr;
  QRadioButton* comma_ = nullptr;
  QRadioButton* other_ = nullptr;
  QLineEdit* other_text_ = nullptr;
};

}  // namespace tenvik::program
