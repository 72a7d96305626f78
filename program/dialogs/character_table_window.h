#pragma once
// frmControl, "ASCII characters": the codes 0 to 127 with their decimal
// and hexadecimal values, their keyword (the caret notation "^M" of a
// control character, the character itself otherwise) and, for 0 to 31, a
// name. A click on any cell of a row puts the row's keyword into the text
// box that last had the focus in the owner window, over its selection or
// at its caret. The table opens narrow (control characters only, "More >>")
// and widens by 4520 twips to show the printable ones. A modeless tool
// window; Esc and the close box unload it, and Enter but on a character.
//
// From the keyboard the keywords are the characters (character_cell.h):
// the table opens with the focus on one, the arrow keys move it over the
// grid (up and down a block of 32 codes, left and right across the
// blocks shown), Home and End to the first and last, Page Up and Page Down
// to a block's top and foot; Enter or Space puts it in as a click does.
#include <QPointer>
#include <array>

#include "services/windows/tool_window.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tenvik::program {

class CharacterCell;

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
  QLabel* labKeyword(int code) const;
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
  QLabel* SetUpCell(QLabel* label, const char* name, int code);
  CharacterCell* NewCharacter(QWidget* frame, int code, const QString& keyword, const QString& description);
  // A character's key: a move over the grid, or Enter or Space putting it in.
  bool CharacterKey(QKeyEvent* event);
  // Makes `code` the character Tab reaches; with `focus`, gives it the focus.
  void SetCurrent(int code, bool focus);
  void Underline(QLabel* label, bool on);
  void ActivateOnHover();
  // The window as large as the table, but no larger than its screen and
  // its squeeze allow; where it is lower than the table, wider by the
  // scroll bar, so that only the rows scroll.
  void FitToTable();

  QScrollArea* scroll_ = nullptr;
  QWidget* table_ = nullptr;  // the frames and the button, at their designed places
  QGroupBox* control_frame_ = nullptr;
  QGroupBox* printable_frame_ = nullptr;
  QPushButton* more_ = nullptr;
  std::array<QLabel*, kCodes> codes_{};
  std::array<QLabel*, kCodes> hexes_{};
  std::array<CharacterCell*, kCodes> keywords_{};
  int current_ = 0;  // the character Tab reaches
  int squeezed_height_ = QWIDGETSIZE_MAX;  // made lower to find room among other windows
  std::array<QLabel*, kControlCodes> descriptions_{};
  QPointer<QWidget> owner_;
};

}  // namespace tenvik::program
