// The host menu drawn over the window's picture, below the game's top text row: a box in
// the game's colours and the menu's lines in the game's own font, at the size the game's
// own text has in the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/host_menu.hpp"
#include "host/scaling.hpp"

namespace kib {

struct MenuLayout {
    Rect box;  // in the output's pixels
    LetterSize letters;
    int text_x = 0;  // where line 0's text starts
    int text_y = 0;
    int line_height = 0;
    int lines = 0;
};

// Where a menu of that many lines goes over the picture at `picture` (in the output's
// pixels): centred in it below its top text row.
MenuLayout menu_layout(std::size_t lines, const Rect& picture);

// The line at a point of the output, or nothing outside the menu's lines.
std::optional<int> menu_line_at(const MenuLayout& layout, int x, int y);

// Draws the menu into the output (pixel (0, 0) and bytes per row); nothing outside its box
// is touched.
void draw_menu(const MenuLayout& layout, const std::vector<MenuLine>& lines, std::uint32_t* output,
               int pitch);

}  // namespace kib
