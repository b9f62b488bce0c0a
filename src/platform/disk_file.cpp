// The disk store: the high-score file read with a size bound, and files replaced
// atomically, keeping their mode and owner.
#include "platform/disk_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/fault.hpp"
#include "platform/text_file.hpp"

namespace kib {

namespace {

std::string reason_from_errno(int error) {
    return std::strerror(error);
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw FileError(path.string() + ": " + reason);
}

[[noreturn]] void fail_to_write(const std::filesystem::path& path, const std::string& reason) {
    throw FileError("cannot write " + path.string() + ": " + reason, reason);
}

// A file descriptor closed when it goes out of scope.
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
    // Closes now and tells whether the data reached the file.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string too_large_reason() {
    return "larger than " + std::to_string(FileStore::max_size) + " bytes before its end mark";
}

// The size that counts against max_size: the bytes before the first end mark.
std::size_t data_size(std::string_view bytes) {
    return std::min(bytes.find(end_of_file_byte), bytes.size());
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The temporary files of a target are named ".NAME.tmp-PID-COUNT-ATTEMPT": the process
// that made one, how many it made before, and the attempt at a name no one else used.
std::string temporary_prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// A name beside the target that no other writer uses.
std::filesystem::path temporary_beside(const std::filesystem::path& target, int attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = temporary_prefix(target) + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + "-" + std::to_string(attempt);
    return target.parent_path() / name;
}

// The process that made a temporary file, when the name is exactly one temporary_beside
// gives: the prefix, then three whole numbers joined by '-'.
std::optional<pid_t> maker_of_temporary(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    std::array<unsigned long long, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (!name.starts_with('-')) return std::nullopt;
            name.remove_prefix(1);
        }
        if (name.empty() || name.front() < '0' || name.front() > '9') return std::nullopt;
        const auto [end, error] =
            std::from_chars(name.data(), name.data() + name.size(), numbers[i]);
        if (error != std::errc{}) return std::nullopt;
        name.remove_prefix(static_cast<std::size_t>(end - name.data()));
    }
    if (!name.empty() || numbers[0] == 0 ||
        numbers[0] > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max())) {
        return std::nullopt;
    }
    return static_cast<pid_t>(numbers[0]);
}

// A process that runs, this one included; one of another user's counts too.
bool still_runs(pid_t process) {
    return ::kill(process, 0) == 0 || errno == EPERM;
}

// The file a path names: a symbolic link is followed so that the link stays, also when
// the file it points to does not exist yet (the first save then creates that file).
std::filesystem::path file_behind(const std::filesystem::path& path) {
    constexpr int longest_chain = 40;
    std::filesystem::path file = path;
    std::error_code error;
    for (int link = 0; link < longest_chain && std::filesystem::is_symlink(file, error); ++link) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) return path;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// The folder a file stands in: "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

void sync_directory(const std::filesystem::path& directory) {
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.valid()) ::fsync(dir.get());
}

// What stands at a target now: nothing, or a regular file the owner may write.
std::optional<struct stat> replaceable_file(const std::filesystem::path& path,
                                            const std::filesystem::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno == ENOENT) return std::nullopt;
        fail_to_write(path, reason_from_errno(errno));
    }
    if (!S_ISREG(old.st_mode)) fail_to_write(path, "not a regular file");
    // The mode decides, not the access the runner has: root too leaves a read-only file.
    if ((old.st_mode & S_IWUSR) == 0) fail_to_write(path, "it is read-only");
    return old;
}

// The new file takes the old one's owner, where it differs and the runner may give it
// (root may; anyone else keeps the file as their own), and then its mode. False when the
// mode could not be given.
bool keep_mode_and_owner(int fd, const struct stat& old) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not the runner's to give: the file stays the runner's own.
        }
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

// DEPARTURE(hiscore-load-limits): a path that is no regular file, cannot be read or holds
// more than max_size bytes before its end mark throws FileError (one line, exit 1) before
// anything is written.
std::optional<std::string> FileStore::read(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (error) fail(path, "cannot be read (" + error.message() + ")");
    if (status.type() != std::filesystem::file_type::regular) fail(path, "not a regular file");

    // Opened without waiting, so a path swapped for a pipe cannot hang the game.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) fail(path, "cannot be read (" + reason_from_errno(errno) + ")");
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        fail(path, "cannot be read (" + reason_from_errno(errno) + ")");
    }
    if (!S_ISREG(info.st_mode)) fail(path, "not a regular file");

    // One byte more than the data may hold: an end mark among them ends the data in time,
    // and what follows the mark is never read.
    std::string bytes(max_size + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(path, "cannot be read (" + reason_from_errno(errno) + ")");
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    if (data_size(bytes) > max_size) fail(path, too_large_reason());
    return bytes;
}

void check_replaceable(const std::filesystem::path& path) {
    const std::filesystem::path target = file_behind(path);
    if (replaceable_file(path, target)) return;
    const std::filesystem::path folder = folder_of(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) fail_to_write(path, reason_from_errno(errno));
    if (!S_ISDIR(info.st_mode)) fail_to_write(path, reason_from_errno(ENOTDIR));
}

void remove_stale_temporaries(const std::filesystem::path& path) {
    constexpr auto stale_age = std::chrono::hours(1);
    const std::filesystem::path target = file_behind(path);
    const std::filesystem::path folder = folder_of(target);
    const std::string prefix = temporary_prefix(target);
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<pid_t> maker =
            maker_of_temporary(entry->path().filename().string(), prefix);
        std::error_code unreadable;
        if (!maker ||
            entry->symlink_status(unreadable).type() != std::filesystem::file_type::regular) {
            continue;
        }
        const auto written = entry->last_write_time(unreadable);
        if (unreadable) continue;
        if (still_runs(*maker) && now - written <= stale_age) continue;
        std::filesystem::remove(entry->path(), unreadable);
    }
}

// DEPARTURE(atomic-save): a temporary file beside the target, fsync, rename over it, so a
// crash or a full disk never leaves a damaged or missing high-score table; the table keeps
// its mode and owner, and a table the player made read-only is left alone.
void replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = file_behind(path);
    const std::optional<struct stat> old = replaceable_file(path, target);

    constexpr int attempts = 16;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < attempts && fd < 0; ++attempt) {
        temporary = temporary_beside(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) fail_to_write(path, reason_from_errno(errno));

    Descriptor file(fd);
    auto give_up = [&](int cause) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        fail_to_write(path, reason_from_errno(cause));
    };
    if (old && !keep_mode_and_owner(file.get(), *old)) give_up(errno);
    if (!write_all(file.get(), bytes)) give_up(errno);
    if (::fsync(file.get()) != 0) give_up(errno);
    if (!file.close()) give_up(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) give_up(errno);
    sync_directory(folder_of(target));
}

// Nothing is written that the next start would refuse to read.
void FileStore::write_atomic(const std::filesystem::path& path, std::string_view bytes) {
    if (data_size(bytes) > max_size) fail_to_write(path, "it would be " + too_large_reason());
    replace_file(path, bytes);
}

}  // namespace kib
