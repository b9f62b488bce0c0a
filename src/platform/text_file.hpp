// The machine's sequential text files: items read and lines written the way the
// game's BASIC did, with byte 26 marking the end of the data; and the files on disk,
// read with a size bound and replaced atomically so that a table is never lost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kib {

inline constexpr char end_of_file_byte = 26;

// Reads items from a file's bytes. The data ends at the physical end or at the first
// byte 26. A line ends at CR (a LF after it belongs to it) or at a LF alone.
class TextReader {
  public:
    explicit TextReader(std::string_view bytes);

    // True at the end of the data.
    bool at_end() const;
    // A string item: leading blanks skipped, up to a comma or the line end (which is
    // consumed), NUL bytes dropped, trailing blanks removed, at most 255 characters kept.
    std::string read_string();
    // A number item: blanks skipped, the decimal number read (0 when there is none);
    // the rest of its line is consumed.
    float read_number();

  private:
    void consume_line_end();
    std::string data_;
    std::size_t at_ = 0;
};

// Collects the lines written to a file opened for writing.
class TextWriter {
  public:
    void write_line(std::string_view text);
    void write_line(float number);  // in the print_number format: " 10000 "
    // The file's bytes as closing leaves them: the data and one byte 26.
    std::string close() const;

  private:
    std::string data_;
};

// A file opened for appending and closed at once: writing starts at its first byte 26
// (or its end), and closing writes a byte 26 there.
std::string append_and_close(std::string_view existing);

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
