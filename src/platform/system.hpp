// What the machine needs of the operating system: files opened without blocking, a
// file made new and renamed over another atomically, a file or pipe written as a stream,
// whether a process still runs, how old a file is. One file for each system carries it
// out (system_posix.cpp, system_windows.cpp); the rules that use it (which names, what is
// refused, the messages) live in the machine's own files.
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

// A file, a pipe or a device written as a stream as the run goes (a trace, a recording),
// closed when it goes out of scope.
class StreamFile {
  public:
    // Opens the path for writing; a regular file is made when missing and emptied. With
    // wait, an open that has to wait (a FIFO that no one reads yet) waits, and fails as
    // std::errc::interrupted when a signal handler runs meanwhile; without, it fails at
    // once (a FIFO with no reader: std::errc::no_such_device_or_address). Windows has no
    // FIFOs: a named pipe (\\.\pipe\NAME) is opened at once or not at all.
    static StreamFile open(const std::filesystem::path& path, bool wait, std::error_code& error);

    StreamFile(StreamFile&& other) noexcept;
    StreamFile& operator=(StreamFile&& other) noexcept;
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile();

    bool is_open() const;
    bool is_regular() const { return regular_; }
    // The most bytes one write puts into a pipe whole or not at all.
    static std::size_t whole_write_limit();

    // One write: how many of the bytes went out. A write that waits (a pipe that is full)
    // and is interrupted by a signal handler (on Windows, which has no signals: an APC
    // queued to the writing thread) before a byte went out fails as
    // std::errc::interrupted; once writes do not wait, one that would fails as
    // std::errc::resource_unavailable_try_again.
    std::size_t write_some(std::string_view bytes, std::error_code& error);
    // From now on no write waits.
    void stop_waiting();
    // A regular file loses its last bytes, those written after its current end minus
    // bytes (the end of a line that could not be written whole).
    void cut_back(std::uint64_t bytes);
    // Closed; an error says the last bytes may not have arrived.
    std::error_code close();

  private:
    StreamFile() = default;

    std::intptr_t handle_ = -1;  // a file descriptor, or a handle of the system
    bool regular_ = false;
    // Windows writes with overlapped I/O, so that a wait for room can be given up: the
    // event a write signals, where the next write goes in a regular file, whether a write
    // waits for room. POSIX systems leave them unused.
    [[maybe_unused]] std::intptr_t event_ = 0;
    [[maybe_unused]] std::uint64_t end_ = 0;
    [[maybe_unused]] bool waits_ = true;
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

// The system's advisory lock on a file that exists, the one every game saving the table
// takes: held by this process until the lock goes out of scope. On POSIX systems the
// file's own lock (flock). Windows cannot rename a file over one that is open, as the
// save does while it holds the lock, so there the lock is a semaphore of the session
// named after the file's full path, and the file is open only while it is found.
class FileLock {
  public:
    // Opens the file and waits for its exclusive lock, trying again every few milliseconds
    // for at most patience. A missing file is std::errc::no_such_file_or_directory, a wait
    // that ran out std::errc::timed_out.
    static FileLock take(const std::filesystem::path& path, std::chrono::milliseconds patience,
                         std::error_code& error);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool is_held() const;
    // Whether the file locked is still the one the path names: a save that renamed a new
    // file over it while this one waited has put another there.
    bool still_at(const std::filesystem::path& path) const;

  private:
    FileLock() = default;
    void release();

    std::intptr_t handle_ = -1;  // a file descriptor, or a handle of the system
    // Windows: the volume and the index of the file locked, which still_at compares.
    // POSIX systems ask the descriptor.
    [[maybe_unused]] std::uint64_t volume_ = 0;
    [[maybe_unused]] std::uint64_t index_ = 0;
};

}  // namespace kib::os
