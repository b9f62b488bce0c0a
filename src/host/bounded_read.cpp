// The bounded reader, with POSIX calls: open without blocking, look at what was opened
// (never at the path again), then read no more than the bound allows.
#include "host/bounded_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "host/messages.hpp"
#include "platform/fault.hpp"

namespace kib {

namespace {

constexpr std::size_t kibibyte = 1024;
constexpr std::size_t mebibyte = 1024 * kibibyte;

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& reason) {
    throw FileError(escaped(path.string()) + ": " + reason, reason);
}

[[noreturn]] void refuse_unreadable(const std::filesystem::path& path, int error) {
    refuse(path, "cannot be read (" + std::string(std::strerror(error)) + ")");
}

// A descriptor closed when it goes out of scope.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string size_words(std::size_t bytes) {
    if (bytes != 0 && bytes % mebibyte == 0) return std::to_string(bytes / mebibyte) + " MiB";
    if (bytes != 0 && bytes % kibibyte == 0) return std::to_string(bytes / kibibyte) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> read_bounded_file(const std::filesystem::path& path, std::size_t bound) {
    // O_NONBLOCK: opening a FIFO with no writer, or a device that waits, returns at once.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        refuse_unreadable(path, errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) refuse_unreadable(path, errno);
    if (!S_ISREG(info.st_mode)) refuse(path, "not a regular file");
    const std::string too_large = "larger than " + size_words(bound);
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > bound) {
        refuse(path, too_large);
    }

    // Room for one byte more than the file held, and more up to the bound's worth when it
    // has grown since fstat.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            refuse_unreadable(path, errno);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
        if (filled > bound) refuse(path, too_large);
        if (filled == bytes.size()) bytes.resize(std::min(bound + 1, 2 * bytes.size()));
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace kib
