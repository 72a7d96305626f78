#pragma once
// frmMsgBox: the program's own message box. Its controls carry the system's
// names: the buttons ComYes, ComNo, ComYesAll, ComNoAll, ComOK, ComCancel,
// the check box ChkOption, the text LabMessage, the icons ImgInfo,
// ImgWarning, ImgError, ImgQuestion, ImgMervo and the timer TmrHide.
// A button adds its bit to the answer and hides the box, which ends its
// modal display. Esc presses Cancel, else No (then No to all: the answer
// that changes nothing), else the only button, and closes a notice as its
// timer would; Enter presses the button that has the focus; closing the
// box by its window frame answers the bits so far.
#include <QDialog>
#include <QPointer>
#include <array>

#include "services/messages/display_message.h"
#include "services/messages/message_layout.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace tenvik::program {

class MessageBox : public QDialog {
  Q_OBJECT

 public:
  MessageBox();
  ~MessageBox() override;

  // Lays the box out, places it and shows it modally; answers Result.
  int Display(const MessageRequest& request);

  int Result() const { return result_; }
  bool IsCheck() const { return is_check_; }
  // The geometry in twips the box was laid out with.
  const MessageLayout& layout() const { return layout_; }

  // The six buttons in the order of their bits.
  static constexpr int kButtonCount = 6;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ButtonPressed(int bit);
  void OptionToggled(bool checked);
  void HideTimerTick();
  void CloseNotice();
  void ApplyLayout(const MessageRequest& request, int shown);
  void Reset();

  std::array<QPushButton*, kButtonCount> buttons_{};
  QCheckBox* option_ = nullptr;
  QLabel* message_ = nullptr;
  std::array<QLabel*, 5> icons_{};
  QTimer* hide_timer_ = nullptr;

  MessageRequest request_;
  MessageLayout layout_;
  int result_ = 0;
  bool is_check_ = false;
  int countdown_ = 0;
  bool arrow_cursor_pushed_ = false;
};

}  // namespace tenvik::program
