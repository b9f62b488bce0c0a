// What the machine needs of the operating system: files opened without blocking, a
// file made new and renamed over another atomically, whether a process still runs, how
// old a file is. One file for each system carries it out (system_posix.cpp,
// system_windows.cpp); the rules that use it (which names, what is refused, the messages)
// live in the machine's own files.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kib::os {

enum class FileKind { missing, regular, folder, other };

// What a path names, symbolic links followed.
struct FileFacts {
    FileKind kind = FileKind::missing;
    // The owner may not write it: no write bit for the owner in its mode, or the
    // read-only attribute. The mode decides, not the access the runner has.
    bool read_only = false;
    // The system's own access bits and owner, which a file replacing this one takes.
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// Facts of a path; a missing path (one through something that is no folder too) is
// FileKind::missing with no error. Any other failure to look sets error.
FileFacts facts_of(const std::filesystem::path& path, std::error_code& error);

enum class ReadStatus { read, not_regular, failed };

struct ReadResult {
    ReadStatus status = ReadStatus::failed;
    std::string bytes;
    std::error_code error;  // why, when failed
};

// The first limit bytes of a regular file (fewer when it is shorter). It is opened
// without waiting, so a path swapped for a pipe or a device cannot hang the program,
// and is refused as not_regular when what was opened is no regular file.
ReadResult read_without_blocking(const std::filesystem::path& path, std::size_t limit);

// A file made new for writing, closed (and left where it is) when it goes out of scope.
class NewFile {
  public:
    // Makes the file only when nothing has that name: when something has, the error is
    // std::errc::file_exists.
    static NewFile create(const std::filesystem::path& path, std::error_code& error);

    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    bool is_open() const;
    // Takes the mode and owner of the file it is to replace: the owner only where it
    // differs and the runner may give it away, and then the mode.
    std::error_code take_mode_and_owner(const FileFacts& old);
    std::error_code write(std::string_view bytes);
    // Flushed to the disk and closed; an error says the data may not be all there.
    std::error_code finish();

  private:
    NewFile() = default;
    void close();

    std::intptr_t handle_ = -1;  // a file descriptor, or a handle of the system
};

// Puts from in the place of to in one step: either to is the new file, or it is as it
// was. What the folder holds is flushed to the disk too, where the system can.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Process ids of this system: this process's own, and the largest there may be.
std::uint64_t this_process();
std::uint64_t largest_process_id();
// Whether a process with that id runs (this one included; one of another user's too).
bool process_runs(std::uint64_t process);

// The time since the file (not what a symbolic link points to) was last written, or
// nothing when it cannot be told.
std::optional<std::chrono::nanoseconds> age_of(const std::filesystem::path& path);

}  // namespace kib::os
