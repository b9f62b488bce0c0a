// The files on disk: the high-score file read with a size bound and replaced atomically,
// so that a table is never lost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kib {

// Files on disk. Paths come from the command line; nothing is interpreted in them.
class FileStore {
  public:
    static constexpr std::size_t max_size = 4096;

    // The bytes of a file, or nothing when it does not exist. A path that is not a
    // regular file, cannot be read or is larger than max_size throws FileError naming
    // the path and the reason.
    static std::optional<std::string> read(const std::filesystem::path& path);
    // Replaces the file by writing a temporary file beside it, flushing it and renaming
    // it over the old one. Throws FileError, also for more than max_size bytes, which
    // read would refuse; the old file is then left untouched.
    static void write_atomic(const std::filesystem::path& path, std::string_view bytes);
};

}  // namespace kib
