/*
 * Turns a plain-text box's document back into text with LF line breaks, turns file bytes into box
 * text or a reason to refuse them, and filters keys for numbering fields.
 */
#include "main_window/text_boxes.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>

namespace tenvik::program {

QString BoxText(const QPlainTextEdit* box) {
  // The raw text keeps every character; only the line breaks between the
  // document's blocks need turning back into LF.
  QString text = box->document()->toRawText();
  // toRawText marks each break between blocks with U+2029, so a box of two lines "a" and "b" gives
  // "a\nb".
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

BoxFileText TextOfBytes(const QByteArray& bytes) {
  if (bytes.contains('\0')) return {BoxFileText::Refusal::BinaryData, {}};
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  // A stateless decoder keeps nothing between calls, so a multi-byte sequence cut off at the end
  // counts as an error here.
  if (decoder.hasError()) return {BoxFileText::Refusal::NotUtf8, {}};
  return {BoxFileText::Refusal::None, text};
}

bool IsNumberFieldKey(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      break;
  }
  const QString typed = key.text();
  // Keys that type no text, such as arrows, Home and End, pass.
  if (typed.isEmpty()) return true;
  return typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9');
}

}  // namespace tenvik::program
