#pragma once
// frmControl, "ASCII characters": the codes 0 to 127 with their decimal
// and hexadecimal values, their keyword (the caret notation "^M" of a
// control character, the character itself otherwise) and, for 0 to 31, a
// name. A click on any cell of a row puts the row's keyword into the text
// box that last had the focus in the owner window, over its selection or
// at its caret. The table opens narrow (control characters only, "More >>")
// and widens by 4520 twips to show the printable ones. A modeless tool
// window; Enter, Esc and the close box unload it.
#include <QPointer>
#include <array>

#include "services/windows/tool_window.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tenvik::program {

class CharacterTableWindow : public ToolWindow {
  Q_OBJECT

 public:
  static constexpr int kCodes = 128;
  static constexpr int kControlCodes = 32;

  // The load step: the table filled, then shown narrow.
  CharacterTableWindow();
  ~CharacterTableWindow() override;

  // `p_frm`: the window whose active text box receives the keywords.
  Q_INVOKABLE void Initialize(QWidget* p_frm);
  // Puts `text` into the owner's active control when that is a text box.
  void Insert(const QString& text, int code);

  // The main window's "ASCII characters": a loaded table is only shown
  // again; otherwise a new one is placed against the right edge of
  // `main_window`, given it as owner and shown.
  static CharacterTableWindow* Display(QWidget* main_window);

  QLabel* labCode(int code) const { return codes_[code]; }
  QLabel* labHex(int code) const { return hexes_[code]; }
  QLabel* labKeyword(int code) const { return keywords_[code]; }
  // Null for the printable codes.
  QLabel* labDescription(int code) const {
    return code < kControlCodes ? descriptions_[code] : nullptr;
  }

 protected:
  void UnloadSteps() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void comMore_Click();
  QLabel* NewCell(QWidget* frame, const char* name, int code, const QString& text);
  void Underline(QLabel* label, bool on);
  void ActivateOnHover();
  void FitToTable();

  QScrollArea* scroll_ = nullptr;
  QWidget* table_ = nullptr;  // the frames and the button, at their designed places
  QGroupBox* control_frame_ = nullptr;
  QGroupBox* printable_frame_ = nullptr;
  QPushButton* more_ = nullptr;
  std::array<QLabel*, kCodes> codes_{};
  std::array<QLabel*, kCodes> hexes_{};
  std::array<QLabel*, kCodes> keywords_{};
  std::array<QLabel*, kControlCodes> descriptions_{};
  QPointer<QWidget> owner_;
};

}  // namespace tenvik::program
