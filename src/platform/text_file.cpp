// Sequential text files: reading items and writing lines the way the game's BASIC did,
// and the disk store that reads with a size bound and replaces atomically.
#include "platform/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/fault.hpp"
#include "platform/number_format.hpp"

namespace kib {

namespace {

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';
constexpr char blank = ' ';
constexpr char item_separator = ',';
constexpr std::size_t max_string_item = 255;

// The data of a file: everything before its first byte 26.
std::string_view data_part(std::string_view bytes) {
    return bytes.substr(0, std::min(bytes.find(end_of_file_byte), bytes.size()));
}

bool ends_line(char c) {
    return c == carriage_return || c == line_feed;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the decimal number at the start of text: a sign, digits with at most
// one point, and an exponent (E or BASIC's D) that counts only when digits follow.
std::size_t number_length(std::string_view text) {
    std::size_t at = 0;
    auto digits = [&] {
        std::size_t from = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        return at - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    std::size_t end = at;
    if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() > 0) end = at;
    }
    return end;
}

// The number at the start of a number item, 0 when it starts with none. A number too
// large for a float reads as the largest one.
float leading_number(std::string_view item) {
    std::string text(item.substr(0, number_length(item)));
    if (text.empty()) return 0;
    std::replace(text.begin(), text.end(), 'D', 'E');
    std::replace(text.begin(), text.end(), 'd', 'e');
    double value = std::strtod(text.c_str(), nullptr);  // only digits reach it
    return static_cast<float>(std::clamp(value, -double{FLT_MAX}, double{FLT_MAX}));
}

std::string reason_from_errno(int error) {
    return std::strerror(error);
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw FileError(path.string() + ": " + reason);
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
    return "larger than " + std::to_string(FileStore::max_size) + " bytes";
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

// A name beside the target that no other writer uses.
std::filesystem::path temporary_beside(const std::filesystem::path& target, int attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                       "-" + std::to_string(counter++) + "-" + std::to_string(attempt);
    return target.parent_path() / name;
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

void sync_directory(const std::filesystem::path& directory) {
    Descriptor dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

TextReader::TextReader(std::string_view bytes) : data_(data_part(bytes)) {}

bool TextReader::at_end() const {
    return at_ >= data_.size();
}

void TextReader::consume_line_end() {
    if (at_ < data_.size() && data_[at_] == carriage_return) {
        ++at_;
        if (at_ < data_.size() && data_[at_] == line_feed) ++at_;
    } else if (at_ < data_.size() && data_[at_] == line_feed) {
        ++at_;
    }
}

std::string TextReader::read_string() {
    // NUL bytes are dropped wherever they stand, so they never hide leading blanks.
    while (at_ < data_.size() && (data_[at_] == blank || data_[at_] == '\0')) ++at_;
    std::string item;
    while (at_ < data_.size() && !ends_line(data_[at_]) && data_[at_] != item_separator) {
        if (data_[at_] != '\0') item += data_[at_];
        ++at_;
    }
    if (at_ < data_.size() && data_[at_] == item_separator) {
        ++at_;
    } else {
        consume_line_end();
    }
    if (item.size() > max_string_item) item.resize(max_string_item);
    item.erase(item.find_last_not_of(blank) + 1);
    return item;
}

// The number ends at a blank, a comma or the line end; whatever follows it on the line
// is passed over, so the next item starts on the next line.
float TextReader::read_number() {
    while (at_ < data_.size() && data_[at_] == blank) ++at_;
    std::size_t start = at_;
    while (at_ < data_.size() && !ends_line(data_[at_]) && data_[at_] != blank &&
           data_[at_] != item_separator) {
        ++at_;
    }
    float value = leading_number(std::string_view(data_).substr(start, at_ - start));
    while (at_ < data_.size() && !ends_line(data_[at_])) ++at_;
    consume_line_end();
    return value;
}

void TextWriter::write_line(std::string_view text) {
    data_ += text;
    data_ += "\r\n";
}

void TextWriter::write_line(float number) {
    write_line(format_number(number));
}

std::string TextWriter::close() const {
    return data_ + end_of_file_byte;
}

// The end mark written at the first byte 26 replaces that byte; the bytes after it stay.
std::string append_and_close(std::string_view existing) {
    std::string closed(existing);
    if (data_part(existing).size() == existing.size()) closed += end_of_file_byte;
    return closed;
}

// DEPARTURE(hiscore-load-limits): a path that is no regular file, cannot be read or holds
// more than max_size bytes throws FileError (one line, exit 1) before anything is written.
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
    if (static_cast<std::size_t>(info.st_size) > max_size) fail(path, too_large_reason());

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
    if (filled > max_size) fail(path, too_large_reason());
    bytes.resize(filled);
    return bytes;
}

// DEPARTURE(atomic-save): a temporary file beside the target, fsync, rename over it, so a
// crash or a full disk never leaves a damaged or missing high-score table.
void FileStore::write_atomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = file_behind(path);
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(target, error);
    if (status.type() != std::filesystem::file_type::not_found &&
        status.type() != std::filesystem::file_type::regular) {
        fail(path, "cannot be written (not a regular file)");
    }
    // Nothing is written that the next start would refuse to read.
    if (bytes.size() > max_size)
        fail(path, "cannot be written (it would be " + too_large_reason() + ")");

    constexpr int attempts = 16;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < attempts && fd < 0; ++attempt) {
        temporary = temporary_beside(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) fail(path, "cannot be written (" + reason_from_errno(errno) + ")");

    Descriptor file(fd);
    auto give_up = [&](int cause) {
        std::filesystem::remove(temporary, error);
        fail(path, "cannot be written (" + reason_from_errno(cause) + ")");
    };
    if (!write_all(file.get(), bytes)) give_up(errno);
    if (::fsync(file.get()) != 0) give_up(errno);
    if (!file.close()) give_up(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) give_up(errno);
    sync_directory(target.parent_path());
}

}  // namespace kib
