// Screenshots: the visible screen at its native size as a PNG file.
#pragma once

#include <filesystem>

#include "platform/video.hpp"

namespace kib {

// Writes the visible page (320x200 graphics, 640x200 text) in the game's RGB colours,
// without the text cursor, beside the target and renamed over it. Throws FileError
// naming the path when it cannot be written, or when the target exists and is no
// regular file or is read-only; what was there is then left as it was.
void write_png(const std::filesystem::path& path, const Video& video);

}  // namespace kib
