/*
 * How a record of the shared error log shows its texts. The engine and the
 * program append records to one file, so both show a text the same way:
 * each field stays on its one line whatever a path in it holds, and still
 * names every byte of it.
 */
#ifndef TENVIK130_RECORD_TEXT_H
#define TENVIK130_RECORD_TEXT_H

#include <string>
#include <string_view>

namespace tenvik {

namespace record_text {
// Control bytes other than TAB (which keeps a field on its line) would break
// the line, or act on a terminal the log is shown in.
inline bool ShownAsCaret(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }
inline bool Special(unsigned char c) { return c == '\\' || c == '^' || ShownAsCaret(c); }
}  // namespace record_text

// A control byte other than TAB takes its caret form (CR "^M", LF "^J",
// ESC "^[", DEL "^?"). A caret of the text is shown "\^", and a backslash
// "\\" where a backslash, a caret or a control byte follows it. Read back
// from the left, "\\" and "\^" are a backslash and a caret, "^X" is the
// control byte, and every other byte is itself; so two texts never show
// alike.
inline std::string ShownInRecord(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      shown += '\\';
      if (i + 1 < text.size() && record_text::Special(static_cast<unsigned char>(text[i + 1]))) {
        shown += '\\';
      }
    } else if (c == '^') {
      shown += "\\^";
    } else if (record_text::ShownAsCaret(c)) {
      shown += '^';
      shown += static_cast<char>(c ^ 0x40);
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace tenvik

#endif  // TENVIK130_RECORD_TEXT_H
