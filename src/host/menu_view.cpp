// The host menu's box and lines in the window.
#include "host/menu_view.hpp"

#include <algorithm>

#include "platform/video.hpp"

namespace kib {

namespace {

constexpr int glyph_size = 8;
// The box holds the menu's columns and one more on each side; its lines have half a line
// above and below them.
constexpr int side_columns = 1;
// In the game's own colours: black box, cyan border, magenta title, white entries, the
// one chosen white on blue, cyan help.
constexpr std::uint32_t box_rgb = 0xFF000000;
constexpr std::uint32_t border_rgb = 0xFF55FFFF;
constexpr std::uint32_t title_rgb = 0xFFFF55FF;
constexpr std::uint32_t entry_rgb = 0xFFFFFFFF;
constexpr std::uint32_t chosen_rgb = 0xFF0000AA;
constexpr std::uint32_t help_rgb = 0xFF55FFFF;

}  // namespace

MenuLayout menu_layout(std::size_t lines, const Rect& picture) {
    MenuLayout layout;
    layout.letters = {std::max(1, picture.width / screen_width),
                      std::max(1, picture.height / screen_height)};
    const int cell_width = glyph_size * layout.letters.across;
    layout.line_height = glyph_size * layout.letters.down;
    layout.lines = static_cast<int>(lines);
    const int band = top_text_row_height(picture.height);
    const Rect below{picture.x, picture.y + band, picture.width, picture.height - band};
    const Size box{(static_cast<int>(menu_columns) + 2 * side_columns) * cell_width,
                   (layout.lines + 1) * layout.line_height};
    layout.box = {below.x + (below.width - box.width) / 2,
                  below.y + std::max(0, (below.height - box.height) / 2), box.width, box.height};
    // A picture too small for the menu (it fits every window's) keeps it within itself.
    layout.box = intersection(layout.box, picture);
    layout.text_x = layout.box.x + side_columns * cell_width;
    layout.text_y = layout.box.y + layout.line_height / 2;
    return layout;
}

std::optional<int> menu_line_at(const MenuLayout& layout, int x, int y) {
    if (x < layout.box.x || x >= layout.box.right() || y < layout.text_y) return std::nullopt;
    const int line = (y - layout.text_y) / layout.line_height;
    if (line >= layout.lines) return std::nullopt;
    return line;
}

void draw_menu(const MenuLayout& layout, const std::vector<MenuLine>& lines, std::uint32_t* output,
               int pitch) {
    const Rect& box = layout.box;
    const LetterSize size = layout.letters;
    fill_rect(output, pitch, box, border_rgb);
    const Rect inside{box.x + size.across, box.y + size.down, box.width - 2 * size.across,
                      box.height - 2 * size.down};
    fill_rect(output, pitch, inside, box_rgb);
    int y = layout.text_y;
    for (const MenuLine& line : lines) {
        std::uint32_t rgb = help_rgb;
        if (line.kind == MenuLine::Kind::Title) rgb = title_rgb;
        if (line.kind == MenuLine::Kind::Entry) rgb = entry_rgb;
        if (line.selected) {
            fill_rect(output, pitch,
                      intersection({inside.x, y, inside.width, layout.line_height}, inside),
                      chosen_rgb);
        }
        draw_text(output, pitch, line.text, layout.text_x, y, size, rgb, inside);
        y += layout.line_height;
    }
}

}  // namespace kib
