// What the tests need of the operating system beyond the machine's own interface, in
// one file for each system (test_system_posix.cpp, test_system_windows.cpp): a disk that
// fills up, a process that has ended, FIFOs and file modes where the system has them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kib::testing {

// Holds the process's file-size limit low while it lives, so that writing a file fails
// part-way, as on a disk that fills up while it is written. Where the system has no
// such limit (Windows) it does nothing: works() says so, and a test that needs it is
// skipped there, a failed write being tested by other means.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uintmax_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    static bool works();

  private:
    std::uintmax_t old_current_ = 0;
    std::uintmax_t old_maximum_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// A process that has started and ended: its id names no running process, and stays so
// while this lives (where the system lets an id be held).
class EndedProcess {
  public:
    EndedProcess();
    ~EndedProcess();
    EndedProcess(const EndedProcess&) = delete;
    EndedProcess& operator=(const EndedProcess&) = delete;

    std::uint64_t id() const { return id_; }

  private:
    std::uint64_t id_ = 0;
    [[maybe_unused]] void* handle_ = nullptr;  // Windows holds the ended process by it
};

// A new, empty folder in the temporary folder, its name starting with prefix and made
// unique by the system.
std::filesystem::path fresh_folder(const std::string& prefix);

// Whether files carry the POSIX mode bits (group and others, read, write, execute):
// Windows keeps only the read-only attribute.
bool files_have_modes();

// Whether the program's files may be symbolic links it follows: not on Windows, where
// making one takes a privilege players do not have.
bool has_symbolic_links();

// A device file that reads as bytes for ever ("/dev/zero"); empty where there is none.
std::filesystem::path endless_file();

// Makes a FIFO (named pipe) at path; false where the file system holds none (Windows).
bool make_fifo(const std::filesystem::path& path);

}  // namespace kib::testing
