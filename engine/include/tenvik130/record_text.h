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
// alike. Each byte shown is handed to `put`, in order: nothing is
// allocated here.
template <class Put>
void ShowInRecord(std::string_view text, Put&& put) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      put('\\');
      if (i + 1 < text.size() && record_text::Special(static_cast<unsigned char>(text[i + 1]))) {
        put('\\');
      }
    } else if (c == '^') {
      put('\\');
      put('^');
    } else if (record_text::ShownAsCaret(c)) {
      put('^');
      put(static_cast<char>(c ^ 0x40));
    } else {
      put(static_cast<char>(c));
    }
  }
}

inline std::string ShownInRecord(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  ShowInRecord(text, [&shown](char c) { shown += c; });
  return shown;
}

}  // namespace tenvik

#endif  // TENVIK130_RECORD_TEXT_H
