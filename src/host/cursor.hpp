// The text cursor as the hosts show it: a blinking underline in its cell (the cell's two
// bottom rows) in white in graphics mode and grey in text mode, drawn over the presented
// picture only, never into the framebuffer.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/video.hpp"

namespace kib {

inline constexpr int cursor_cell_size = 8;  // the cells of both screen modes are 8 x 8
inline constexpr int cursor_rows = 2;       // the underline: the cell's two bottom rows

// Where the underline goes in the picture at native size, and its colour (0xRRGGBB).
struct CursorBox {
    int left = 0;
    int top = 0;
    std::uint32_t rgb = 0;
    bool operator==(const CursorBox&) const = default;
};

// Nothing when the game hides the cursor, when it stands outside the screen, or in text
// mode when the page written to is not the page shown (the cursor belongs to the page
// written to).
inline std::optional<CursorBox> cursor_box(const Video& video) {
    if (!video.cursor_visible()) return std::nullopt;
    const bool graphics = video.mode() == ScreenMode::Graphics;
    if (!graphics && video.active_page() != video.visible_page()) return std::nullopt;
    const int row = video.text_row();
    const int column = video.get_text_column();
    if (row < 1 || row > graphics_rows || column < 1 ||
        column > video.shown_width() / cursor_cell_size) {
        return std::nullopt;
    }
    return CursorBox{(column - 1) * cursor_cell_size, row * cursor_cell_size - cursor_rows,
                     graphics ? foreground_rgb(3) : text_mode_foreground};
}

}  // namespace kib
