// Reading the screen back in tests: the text on the graphics screen from its pixels,
// a row of a text-mode page, and whether a rectangle shows an image or nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/font.hpp"
#include "platform/video.hpp"

namespace kib::testing {

// The character an 8x8 cell of the graphics screen shows, in any colour: the first of
// the glyphs 32..255 that matches its lit pixels, '?' where none does.
inline char cell_character(const Video& video, int row, int column) {
    Glyph cell{};
    const int x0 = (column - 1) * 8;
    const int y0 = (row - 1) * 8;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            if (video.read_pixel(x0 + b, y0 + r) != 0)
                cell[r] = static_cast<std::uint8_t>(cell[r] | (0x80 >> b));
    for (int code = 32; code < 256; ++code)
        if (glyph(static_cast<std::uint8_t>(code)) == cell) return static_cast<char>(code);
    return '?';
}

// The characters shown on the graphics screen from (row, column) on.
inline std::string screen_text(const Video& video, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += cell_character(video, row, c);
    return text;
}

// One whole row of an 80-column text-mode page.
inline std::string text_row(const Video& video, int page, int row) {
    const auto& codes = video.text_page(page);
    std::string text;
    for (int c = 0; c < text_columns; ++c)
        text += static_cast<char>(codes[(row - 1) * text_columns + c]);
    return text;
}

// Whether a rectangle of the screen holds exactly an image.
inline bool shows_image(const Video& video, int x, int y, const Image& image) {
    return video.capture_image(x, y, x + image.width - 1, y + image.height - 1) == image;
}

// Whether a rectangle of the screen is all colour 0.
inline bool is_blank(const Video& video, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (video.read_pixel(x, y) != 0) return false;
        }
    }
    return true;
}

}  // namespace kib::testing
