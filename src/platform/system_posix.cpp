// The operating system on Linux and the other POSIX systems (the browser build's too):
// descriptors, fsync and rename, kill(PID, 0), stat.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <thread>

#include "platform/system.hpp"

namespace kib::os {

namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

int descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::folder;
    return FileKind::other;
}

void sync_folder(const std::filesystem::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

}  // namespace

FileFacts facts_of(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) error = last_error();
        return {};
    }
    FileFacts facts;
    facts.kind = kind_of(info.st_mode);
    facts.read_only = (info.st_mode & S_IWUSR) == 0;
    facts.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
    facts.owner = static_cast<std::uint32_t>(info.st_uid);
    facts.group = static_cast<std::uint32_t>(info.st_gid);
    return facts;
}

ReadResult read_without_blocking(const std::filesystem::path& path, std::size_t limit) {
    ReadResult result;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) {
        result.error = last_error();
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::not_regular;
        return result;
    }
    result.bytes.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = ::read(file.get(), result.bytes.data() + filled, limit - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = last_error();
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    result.bytes.resize(filled);
    result.status = ReadStatus::read;
    return result;
}

NewFile NewFile::create(const std::filesystem::path& path, std::error_code& error) {
    NewFile file;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = last_error();
        return file;
    }
    error.clear();
    file.handle_ = fd;
    return file;
}

NewFile::NewFile(NewFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

NewFile::~NewFile() {
    close();
}

void NewFile::close() {
    if (handle_ >= 0) ::close(descriptor(handle_));
    handle_ = -1;
}

bool NewFile::is_open() const {
    return handle_ >= 0;
}

std::error_code NewFile::take_mode_and_owner(const FileFacts& old) {
    const int fd = descriptor(handle_);
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != old.owner || made.st_gid != old.group)) {
        if (::fchown(fd, old.owner, old.group) != 0) {
            // Not the runner's to give: the file stays the runner's own.
        }
    }
    if (::fchmod(fd, static_cast<mode_t>(old.mode)) != 0) return last_error();
    return {};
}

std::error_code NewFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code NewFile::finish() {
    const int fd = descriptor(handle_);
    handle_ = -1;
    if (::fsync(fd) != 0) {
        const std::error_code error = last_error();
        ::close(fd);
        return error;
    }
    if (::close(fd) != 0) return last_error();
    return {};
}

StreamFile StreamFile::open(const std::filesystem::path& path, bool wait, std::error_code& error) {
    StreamFile file;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (wait ? 0 : O_NONBLOCK);
    const int fd = ::open(path.c_str(), flags, 0666);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        error = last_error();
        if (fd >= 0) ::close(fd);
        return file;
    }
    error.clear();
    file.handle_ = fd;
    file.regular_ = S_ISREG(info.st_mode);
    return file;
}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : handle_(other.handle_), regular_(other.regular_) {
    other.handle_ = -1;
}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        regular_ = other.regular_;
        other.handle_ = -1;
    }
    return *this;
}

StreamFile::~StreamFile() {
    close();
}

bool StreamFile::is_open() const {
    return handle_ >= 0;
}

std::size_t StreamFile::whole_write_limit() {
    return PIPE_BUF;
}

std::size_t StreamFile::write_some(std::string_view bytes, std::error_code& error) {
    error.clear();
    const ssize_t written = ::write(descriptor(handle_), bytes.data(), bytes.size());
    if (written < 0) {
        error = last_error();
        return 0;
    }
    return static_cast<std::size_t>(written);
}

void StreamFile::stop_waiting() {
    const int fd = descriptor(handle_);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void StreamFile::cut_back(std::uint64_t bytes) {
    const int fd = descriptor(handle_);
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (!regular_ || end < 0 || static_cast<std::uint64_t>(end) < bytes) return;
    const off_t cut = end - static_cast<off_t>(bytes);
    if (::ftruncate(fd, cut) == 0) ::lseek(fd, cut, SEEK_SET);
}

std::error_code StreamFile::close() {
    if (handle_ < 0) return {};
    const int fd = descriptor(handle_);
    handle_ = -1;
    if (::close(fd) != 0) return last_error();
    return {};
}

std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
    sync_folder(folder_of(to));
    return {};
}

std::uint64_t this_process() {
    return static_cast<std::uint64_t>(::getpid());
}

std::uint64_t largest_process_id() {
    return static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max());
}

bool process_runs(std::uint64_t process) {
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

std::optional<std::chrono::nanoseconds> age_of(const std::filesystem::path& path) {
    struct stat info {};
    struct timespec now {};
    if (::lstat(path.c_str(), &info) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return std::nullopt;
    }
    using std::chrono::nanoseconds;
    using std::chrono::seconds;
    const auto at = [](const struct timespec& time) {
        return seconds(time.tv_sec) + nanoseconds(time.tv_nsec);
    };
    return at(now) - at(info.st_mtim);
}

FileLock FileLock::take(const std::filesystem::path& path, std::chrono::milliseconds patience,
                        std::error_code& error) {
    error.clear();
    FileLock lock;
    // Read only is enough for the lock, and a file the player made read-only opens too.
    lock.handle_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (lock.handle_ < 0) {
        error = last_error();
        return lock;
    }
    constexpr auto retry = std::chrono::milliseconds(5);
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (::flock(descriptor(lock.handle_), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = last_error();
            lock.release();
            return lock;
        }
        if (std::chrono::steady_clock::now() >= give_up) {
            error = std::make_error_code(std::errc::timed_out);
            lock.release();
            return lock;
        }
        std::this_thread::sleep_for(retry);
    }
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

// Closing the descriptor lets the lock go.
void FileLock::release() {
    if (handle_ >= 0) ::close(descriptor(handle_));
    handle_ = -1;
}

bool FileLock::is_held() const {
    return handle_ >= 0;
}

bool FileLock::still_at(const std::filesystem::path& path) const {
    struct stat locked {};
    struct stat named {};
    if (handle_ < 0 || ::fstat(descriptor(handle_), &locked) != 0) return false;
    if (::stat(path.c_str(), &named) != 0) return false;
    return locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

}  // namespace kib::os
