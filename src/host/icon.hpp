// The program's icon, one picture for the desktop entry and for the window: the game's
// own hero image drawn large in white on a dark rounded tile edged in the game's cyan,
// so it shows on light and dark panels alike.
#pragma once

#include <cstdint>
#include <vector>

namespace kib {

// The smallest and largest icon drawn; the tile's corners and edge need a few pixels.
inline constexpr int smallest_icon_size = 16;
inline constexpr int largest_icon_size = 1024;

struct IconPicture {
    int size = 0;                    // width and height in pixels
    std::vector<std::uint8_t> rgba;  // size * size pixels, rows top first: R, G, B, A (straight)
};

// The icon at a square size from smallest_icon_size to largest_icon_size; throws
// std::invalid_argument for another size. The hero is built from the game's data the way
// the game builds him at start-up.
IconPicture icon_picture(int size);

}  // namespace kib
