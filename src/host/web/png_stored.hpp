// The browser build's PNG writer (write_png of host/png.hpp without libpng), and the
// PNG bytes themselves for the page, which hands them to the player as a download.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video.hpp"

namespace kib {

// An 8-bit RGB PNG of the picture, rows top to bottom, 3 bytes a pixel.
std::vector<std::uint8_t> stored_png(int width, int height, const std::vector<std::uint8_t>& rgb);

// The visible page as write_png writes it.
std::vector<std::uint8_t> screenshot_png(const Video& video);

}  // namespace kib
