// Files read whole (the settings, the window's state): opened without blocking, so that a
// path swapped for a FIFO or a device cannot hang the start, and bounded before they are
// read, so that a huge file costs nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kib {

// The bytes of a regular file of at most bound bytes, or nothing when it does not exist.
// A path that is no regular file (a folder, a FIFO, a device), cannot be read or holds
// more than bound bytes throws FileError, one line naming the path (its control bytes
// escaped) and the reason: "settings.toml: larger than 64 KiB".
std::optional<std::string> read_bounded_file(const std::filesystem::path& path, std::size_t bound);

}  // namespace kib
