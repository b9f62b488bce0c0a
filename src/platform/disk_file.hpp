// The files on disk: the high-score file and the other files read whole, each with a size
// bound, and every file the program writes whole (the table, screenshots, state files)
// replaced atomically, so that what was there is never lost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kib {

// Replaces the file by writing a temporary file beside it, flushing it and renaming it
// over the old one; the new file keeps the old one's mode and owner. A symbolic link is
// followed, so the link stays. A target that exists and is no regular file, or whose
// mode has no write bit for its owner (read-only, whoever runs the program), is refused.
// Throws FileError ("cannot write PATH: reason", the reason apart); the old file is
// then left untouched.
void replace_file(const std::filesystem::path& path, std::string_view bytes);

// Refuses at once, with the FileError replace_file would throw, a target it would refuse
// for what it is: no regular file, read-only, or in a folder that is not there.
void check_replaceable(const std::filesystem::path& path);

// Removes the temporary files replace_file made beside path (its name's exact pattern,
// regular files only) that are stale: the process that made one no longer runs, or it
// is more than an hour old. Nothing else is touched; what cannot be removed stays.
void remove_stale_temporaries(const std::filesystem::path& path);
// The same for every file in folder whose name is_target accepts (screenshots named by
// their number).
void remove_stale_temporaries_in(const std::filesystem::path& folder,
                                 const std::function<bool(std::string_view name)>& is_target);

// The whole of a file the program reads at start (controller mappings, settings), of at
// most bound bytes, or nothing when it does not exist. It is opened without waiting, so
// a FIFO or a device at the path cannot hang the program. Throws FileError "PATH: why"
// (the why apart as its reason): not a regular file, larger than the bound (in KiB or
// MiB), or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t bound);

// A size as a bound is told: "4 KiB", "1 MiB", or bytes when it is neither.
std::string size_text(std::size_t bytes);

// The high-score file on disk. Paths come from the command line; nothing is interpreted
// in them.
class FileStore {
  public:
    static constexpr std::size_t max_size = 4096;

    // The bytes of a file, at most max_size + 1 of them (what follows an end mark among
    // those the game never reads), or nothing when it does not exist. A path that is not
    // a regular file, cannot be read or holds more than max_size bytes before its first
    // end mark (byte 26) throws FileError naming the path and the reason.
    static std::optional<std::string> read(const std::filesystem::path& path);
    // replace_file, also refusing more than max_size bytes before the end mark, which
    // read would refuse.
    static void write_atomic(const std::filesystem::path& path, std::string_view bytes);

    // What a save makes of the table on disk (its bytes as read returns them, or nothing
    // when there is none to read): the bytes to write.
    using Merge = std::function<std::string(const std::optional<std::string>& on_disk)>;
    // write_atomic of what merge makes of the file as it is on disk, with the file locked
    // against other games saving it meanwhile; returns the bytes written.
    static std::string write_merged(const std::filesystem::path& path, const Merge& merge);
};

}  // namespace kib
