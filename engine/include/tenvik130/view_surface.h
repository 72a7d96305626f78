/*
 * The drawing surface the engine paints the match view into.
 *
 * The program implements ViewSurface on its view widget and hands the
 * address of that ViewSurface (a ViewSurface*, converted to void*) to
 * attach_view_window. The engine reads the palette once, when the surface is
 * attached, and never touches a surface again once it is detached: the
 * widget calls attach_view_window(nullptr) before it is destroyed.
 *
 * Coordinates are pixels of the client area. Colours are 0xRRGGBB.
 */
#ifndef TENVIK130_VIEW_SURFACE_H
#define TENVIK130_VIEW_SURFACE_H

#include <cstdint>
#include <string_view>

namespace tenvik {

using ViewColour = uint32_t;

struct ViewRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The background of the match under review, the one colour the view does
// not take from the palette: a surface may tell that match by it (a screen
// reader's view of the text shows it as the selection).
constexpr ViewColour kCurrentMatchBackground = 0xFF0000;

// The four role colours that stand in for the desktop's system colours.
struct ViewPalette {
  ViewColour window;           // plain background
  ViewColour window_text;      // plain text
  ViewColour grey_text;        // kept matches, gutter text, rules
  ViewColour info_background;  // excluded areas
};

enum class ViewFont : uint8_t { Proportional, Fixed };

// How a run of bytes becomes characters, the same when measured and drawn.
enum class ViewGlyphs : uint8_t {
  Text,   // UTF-8 where valid, byte by byte (Latin-1) where not
  Cells,  // one cell per byte (Latin-1, control bytes as a substitute glyph)
};

struct ViewFontMetrics {
  int32_t cell_height;  // height of a character cell
  int32_t widest_char;  // width of the widest character
};

enum class ViewScrollBar : uint8_t { Vertical, Horizontal };

class ViewSurface {
 public:
  virtual ~ViewSurface() = default;

  virtual ViewPalette Palette() const = 0;
  virtual ViewRect ClientRect() const = 0;

  // Every drawing call comes between these two; false: nothing can be drawn now.
  virtual bool BeginPaint() = 0;
  virtual void EndPaint() = 0;

  // Selects the font of the drawing calls that follow.
  virtual ViewFontMetrics SelectFont(ViewFont font) = 0;
  virtual int32_t TextWidth(std::string_view bytes, ViewGlyphs glyphs) = 0;
  // Opaque text: the background covers the text's width and the cell
  // height; clipped to the client rectangle.
  virtual void DrawText(int32_t x, int32_t top, std::string_view bytes, ViewGlyphs glyphs,
                        ViewColour background, ViewColour text) = 0;
  // A one-pixel line from top to bottom (bottom excluded).
  virtual void DrawVerticalLine(int32_t x, int32_t top, int32_t bottom, ViewColour colour) = 0;
  virtual void FillRect(const ViewRect& rect, ViewColour colour) = 0;

  // Scroll bars stay shown; a bar with nothing to scroll is disabled.
  virtual void SetScrollRange(ViewScrollBar bar, int32_t maximum) = 0;  // range 0 .. maximum
  // Answers the position the bar holds after the update.
  virtual int32_t SetScrollPage(ViewScrollBar bar, int32_t page, int32_t position) = 0;
  // False when the bar cannot be read.
  virtual bool ScrollPosition(ViewScrollBar bar, int32_t* position) = 0;
  // Where the thumb is while the user drags it.
  virtual bool TrackPosition(ViewScrollBar bar, int32_t* position) = 0;
};

}  // namespace tenvik

#endif /* TENVIK130_VIEW_SURFACE_H */
