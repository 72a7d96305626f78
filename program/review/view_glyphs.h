#pragma once
// How the match view's byte runs become the characters drawn, the same way
// when the surface measures a run and when it draws it, so what the engine
// measured is what appears.
//
// Text layout: UTF-8 where a sequence is valid, byte by byte (Latin-1)
// where it is not. A TAB shows as four blanks, a CR (the end of a CR LF
// line split at LF) as nothing, other control characters as a middle dot.
// Cells (the hexadecimal layout): exactly one character per byte, Latin-1,
// with every control byte and the soft hyphen (which a font may draw with
// no width) as a middle dot, so characters stay under their digits.
#include <QString>
#include <string_view>

#include "tenvik130/view_surface.h"

namespace tenvik::program {

QString ViewRunText(std::string_view bytes, tenvik::ViewGlyphs glyphs);

// The character drawn for a byte or character that has no visible glyph.
inline constexpr char16_t kSubstituteGlyph = u'\u00B7';

}  // namespace tenvik::program
