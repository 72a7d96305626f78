#pragma once
// What the main window's text boxes hold and take: the text of a block or
// tag box as it shows it (lines ending in LF; a no-break space stays one),
// the text of a file's bytes for such a box, and the keys a numbering field
// lets through.
#include <QByteArray>
#include <QString>

class QKeyEvent;
class QPlainTextEdit;

namespace tenvik::program {

QString BoxText(const QPlainTextEdit* box);
// A file's bytes as a box's text, or why they are none: a NUL byte marks
// binary data; any other bytes must be UTF-8.
struct BoxFileText {
  enum class Refusal { None, BinaryData, NotUtf8 };
  Refusal refusal = Refusal::None;
  QString text;
};
BoxFileText TextOfBytes(const QByteArray& bytes);
// A typed character passes only when it is a digit or Backspace; keys that
// type nothing (arrows, Home, End, Delete, Tab) pass too. Anything else,
// a minus sign and Ctrl+V among them, is dropped.
bool IsNumberFieldKey(const QKeyEvent& key);

}  // namespace tenvik::program
