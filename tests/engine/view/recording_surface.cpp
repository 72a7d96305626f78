/*
 * Implements ViewSurface for tests: every surface call first notes its name in calls and runs
 * inside_call, then draw calls are stored in texts, lines, fills and fonts. Widths come from the
 * per-byte table, or from widest for each valid UTF-8 sequence in text glyphs, and DrawText
 * records the same width that TextWidth answers. Each scroll bar keeps a maximum, page, position
 * and track in bars, with the position held within the range. TextsAt, Find and BytesDrawn read
 * back the recorded texts, and ClearDrawing empties the drawing records while the settings and
 * bars stay as they are.
 */
#include "view/recording_surface.h"

#include <algorithm>

namespace tenvik::testing {

namespace {

// Length of the valid UTF-8 sequence at `at`, 0 when the byte stands alone.
size_t Utf8Sequence(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  // Leads F0 to F4 give 4, E0 to EF give 3, and C2 to DF give 2; ASCII, continuation bytes, C0, C1
  // and F5 and above give 0. For example, "\xC3\xA9" has lead C3, so its length is 2.
  const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // A sequence cut off by the end of the bytes counts as single bytes: "\xE2\x82" at the end gives
  // 0.
  if (length == 0 || lead >= 0xF5 || at + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    // Every byte after the lead must have the form 10xxxxxx, or the lead stands alone.
    if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

// Every byte starts 8 wide, the same as the default widest, so an unchanged surface measures text
// and Unicode sequences alike.
RecordingSurface::RecordingSurface() { byte_width.fill(8); }

// The calls list is cleared too, but the bars and settings are kept.
void RecordingSurface::ClearDrawing() {
  calls.clear();
  texts.clear();
  lines.clear();
  fills.clear();
  fonts.clear();
}

std::vector<RecordingSurface::Text> RecordingSurface::TextsAt(int32_t top) const {
  std::vector<Text> found;
  for (const Text& text : texts) {
    if (text.top == top) found.push_back(text);
  }
  // A stable sort keeps draw order for texts that start at the same x.
  std::stable_sort(found.begin(), found.end(),
                   [](const Text& a, const Text& b) { return a.x < b.x; });
  return found;
}

// The pointer points into texts and is invalidated when texts grows or is cleared.
const RecordingSurface::Text* RecordingSurface::Find(const std::string& bytes) const {
  for (const Text& text : texts) {
    if (text.bytes == bytes) return &text;
  }
  return nullptr;
}

size_t RecordingSurface::BytesDrawn() const {
  size_t total = 0;
  for (const Text& text : texts) total += text.bytes.size();
  return total;
}

ViewPalette RecordingSurface::Palette() const {
  Note("Palette");
  return palette;
}

ViewRect RecordingSurface::ClientRect() const {
  Note("ClientRect");
  return client;
}

bool RecordingSurface::BeginPaint() {
  Note("BeginPaint");
  return can_paint;
}

void RecordingSurface::EndPaint() { Note("EndPaint"); }

ViewFontMetrics RecordingSurface::SelectFont(ViewFont font) {
  Note("SelectFont");
  fonts.push_back(font);
  // The font asked for is recorded, but the metrics are always the test's cell_height and widest.
  return ViewFontMetrics{cell_height, widest};
}

int32_t RecordingSurface::TextWidth(std::string_view bytes, ViewGlyphs glyphs) {
  Note("TextWidth");
  return Measure(bytes, glyphs);
}

// In text glyphs, each valid UTF-8 sequence counts as widest, and every other byte is looked up in
// byte_width. For example, with the defaults "a\xC3\xA9" is 8 + 8 = 16 as text, and 3 × 8 = 24 in
// any other glyph mode.
int32_t RecordingSurface::Measure(std::string_view bytes, ViewGlyphs glyphs) const {
  int32_t width = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t sequence = glyphs == ViewGlyphs::Text ? Utf8Sequence(bytes, at) : 0;
    width += sequence > 0 ? widest : byte_width[static_cast<unsigned char>(bytes[at])];
    at += sequence > 0 ? sequence : 1;
  }
  return width;
}

void RecordingSurface::DrawText(int32_t x, int32_t top, std::string_view bytes, ViewGlyphs glyphs,
                                ViewColour background, ViewColour text) {
  Note("DrawText");
  // The recorded width is computed by the same Measure that answers TextWidth, so the two always
  // agree.
  const int32_t width = Measure(bytes, glyphs);
  texts.push_back(Text{x, top, std::string(bytes), glyphs, background, text, width});
}

void RecordingSurface::DrawVerticalLine(int32_t x, int32_t top, int32_t bottom,
                                        ViewColour colour) {
  Note("DrawVerticalLine");
  lines.push_back(Line{x, top, bottom, colour});
}

void RecordingSurface::FillRect(const ViewRect& rect, ViewColour colour) {
  Note("FillRect");
  fills.push_back(Fill{rect, colour});
}

void RecordingSurface::SetScrollRange(ViewScrollBar which, int32_t maximum) {
  Note("SetScrollRange");
  bar(which).maximum = maximum;
}

int32_t RecordingSurface::SetScrollPage(ViewScrollBar which, int32_t page, int32_t position) {
  Note("SetScrollPage");
  Bar& b = bar(which);
  b.page = page;
  // The last position is maximum − page + 1, with a page below 1 counted as 1, never below 0, and
  // worked out in 64 bits so it cannot overflow. For example, maximum 99 and page 10 give a last
  // position of 90, so 95 becomes 90 and −5 becomes 0.
  const int64_t last = std::max<int64_t>(0, int64_t{b.maximum} - std::max(page, 1) + 1);
  b.position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, last));
  return b.position;
}

bool RecordingSurface::ScrollPosition(ViewScrollBar which, int32_t* position) {
  Note("ScrollPosition");
  // An unreadable bar answers false and leaves *position as it was.
  if (!bar(which).readable) return false;
  *position = bar(which).position;
  return true;
}

bool RecordingSurface::TrackPosition(ViewScrollBar which, int32_t* position) {
  Note("TrackPosition");
  // The track value is only what a test puts in the bar; no call here sets it.
  if (!bar(which).readable) return false;
  *position = bar(which).track;
  return true;
}

}  // namespace tenvik::testing
