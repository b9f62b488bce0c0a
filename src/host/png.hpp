// Screenshots: the visible screen at its native size as a PNG file.
#pragma once

#include <filesystem>

#include "platform/video.hpp"

namespace kib {

// Writes the visible page (320x200 graphics, 640x200 text) in the game's RGB colours,
// without the text cursor. Throws FileError naming the path when it cannot be written.
void write_png(const std::filesystem::path& path, const Video& video);

}  // namespace kib
