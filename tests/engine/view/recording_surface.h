#pragma once
// A drawing surface that records what the engine draws, with fonts whose
// widths a test chooses, and scroll bars that keep their position within
// their range the way a desktop scroll bar does.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tenvik130/view_surface.h"

namespace tenvik::testing {

class RecordingSurface : public ViewSurface {
 public:
  struct Text {
    int32_t x, top;
    std::string bytes;
    ViewGlyphs glyphs;
    ViewColour background, colour;
    int32_t width;
  };
  struct Line {
    int32_t x, top, bottom;
    ViewColour colour;
  };
  struct Fill {
    ViewRect rect;
    ViewColour colour;
  };
  struct Bar {
    int32_t maximum = 0, page = 0, position = 0, track = 0;
    bool readable = true;
  };

  RecordingSurface();

  // Settings.
  ViewPalette palette{0xF0F0F0, 0x101010, 0x707070, 0xFFFFCC};
  ViewRect client{0, 0, 640, 390};
  int32_t cell_height = 13;
  int32_t widest = 8;
  std::array<int32_t, 256> byte_width;  // width of each single-byte character
  bool can_paint = true;
  // Runs at the start of every call, given its name, as a host whose
  // surface calls the engine back.
  std::function<void(std::string_view call)> inside_call;

  // Records.
  mutable std::vector<std::string> calls;  // every call, by name, in order
  std::vector<Text> texts;
  std::vector<Line> lines;
  std::vector<Fill> fills;
  std::vector<ViewFont> fonts;
  std::array<Bar, 2> bars;
  void ClearDrawing();

  Bar& bar(ViewScrollBar which) { return bars[static_cast<size_t>(which)]; }
  // The texts drawn at the given top, left to right, line numbers included.
  std::vector<Text> TextsAt(int32_t top) const;
  // The first text that holds exactly these bytes; null when none.
  const Text* Find(const std::string& bytes) const;
  size_t BytesDrawn() const;

  // ViewSurface.
  ViewPalette Palette() const override;
  ViewRect ClientRect() const override;
  bool BeginPaint() override;
  void EndPaint() override;
  ViewFontMetrics SelectFont(ViewFont font) override;
  int32_t TextWidth(std::string_view bytes, ViewGlyphs glyphs) override;
  void DrawText(int32_t x, int32_t top, std::string_view bytes, ViewGlyphs glyphs,
                ViewColour background, ViewColour text) override;
  void DrawVerticalLine(int32_t x, int32_t top, int32_t bottom, ViewColour colour) override;
  void FillRect(const ViewRect& rect, ViewColour colour) override;
  void SetScrollRange(ViewScrollBar bar, int32_t maximum) override;
  int32_t SetScrollPage(ViewScrollBar bar, int32_t page, int32_t position) override;
  bool ScrollPosition(ViewScrollBar bar, int32_t* position) override;
  bool TrackPosition(ViewScrollBar bar, int32_t* position) override;

 private:
  void Note(const char* call) const {
    calls.push_back(call);
    if (inside_call) inside_call(call);
  }
  int32_t Measure(std::string_view bytes, ViewGlyphs glyphs) const;
};

}  // namespace tenvik::testing
