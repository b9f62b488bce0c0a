// Our own 8x8 glyphs for code page 437: the printable characters 32..126 and the
// box-drawing characters the screens use. Row 0 is the top; bit 7 is the leftmost pixel.
// These pixels are part of play: the status line's white text is ground a falling hero
// can land on.
#pragma once

#include <array>
#include <cstdint>

namespace kib {

using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a code page 437 character; characters we do not draw are blank.
const Glyph& glyph(std::uint8_t code);

// Whether the pixel at column 0..7 of row 0..7 of a glyph is lit.
inline bool glyph_pixel(const Glyph& shape, int row, int column) {
    return (shape[row] & (0x80U >> column)) != 0;
}

}  // namespace kib
