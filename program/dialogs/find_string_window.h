#pragma once
// frmFindString, "Find string in files": asks for a text, with "Whole
// word" and "Match Case", for the main window to look for in the content
// of the files of its current list. It searches nothing itself: "Find"
// (or Enter in the text box) hands the text and the two options back
// through m_string, m_word and m_case and hides the dialog; "Cancel" hides
// it with an empty text; Esc and the close box unload it, which leaves the
// text empty too. The text box's drop-down is the program-wide history of
// find texts, which every "Find" with a text joins.
#include <QString>
#include <cstdint>

#include "services/windows/program_dialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;

namespace tenvik::program {

class FindStringWindow : public ProgramDialog {
  Q_OBJECT

 public:
  // What the main window reads after the dialog has closed.
  struct Answer {
    QString m_string;  // empty: nothing to search
    int32_t m_word = 0;
    int32_t m_case = 0;
  };

  // The load step: empty fields, the history in the drop-down (its newest
  // entry in the text box), the enabling rule applied.
  FindStringWindow();
  ~FindStringWindow() override;

  QString m_string;
  int32_t m_word = 0;
  int32_t m_case = 0;

  // Takes nothing, does nothing; answers true.
  bool Initialize() { return true; }

  // The main window's "Find string in files": a new dialog centred over
  // `main_window`, shown modal, its fields read and the dialog unloaded.
  static Answer Ask(QWidget* main_window);

 private:
  void ComDone_Click();
  void comCancel_Click();
  void TxtFind_Change();
  void TxtFind_GotFocus();
  void AddToFindStrings(const QString& text);
  void LoadCombo(bool p_select);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QFrame* back_ = nullptr;
  QComboBox* find_ = nullptr;
  QCheckBox* whole_word_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QPushButton* done_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tenvik::program
