#include "review/view_glyphs.h"

namespace tenvik::program {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point of the valid UTF-8 sequence at `at` and its length; a
// length of 0 when the byte there starts no valid sequence (overlong forms,
// surrogates and values above U+10FFFF are not valid).
size_t DecodeUtf8(std::string_view bytes, size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendText(QString& out, char32_t c) {
  if (c == u'\t') {
    out += QStringLiteral("    ");
  } else if (c == u'\r') {
    // nothing: a CR before the LF that ends a line
  } else if (IsControl(c)) {
    out += QChar(kSubstituteGlyph);
  } else if (c > 0xFFFF) {
    const char32_t pair[] = {c};
    out += QString::fromUcs4(pair, 1);
  } else {
    out += QChar(static_cast<char16_t>(c));
  }
}

QString TextRun(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      AppendText(out, byte);
      ++i;
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeUtf8(bytes, i, code);
    if (length == 0) {
      AppendText(out, byte);  // the byte alone, as Latin-1
      ++i;
    } else {
      AppendText(out, code);
      i += length;
    }
  }
  return out;
}

QString CellRun(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* cell = out.data();
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    *cell++ = IsControl(value) || value == 0xAD ? QChar(kSubstituteGlyph) : QChar(value);
  }
  return out;
}

}  // namespace

QString ViewRunText(std::string_view bytes, tenvik::ViewGlyphs glyphs) {
  return glyphs == tenvik::ViewGlyphs::Cells ? CellRun(bytes) : TextRun(bytes);
}

}  // namespace tenvik::program
