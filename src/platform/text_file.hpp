// The machine's sequential text files: items read and lines written the way the
// game's BASIC did, with byte 26 marking the end of the data.
#pragma once

#include <cstddef>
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
    // A number item: blanks skipped, NUL bytes dropped, the decimal number read (0 when
    // there is none); the rest of its line is consumed.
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

// The length of the decimal number at the start of text, as a number item reads it: a
// sign, digits with at most one point, and an exponent (E or BASIC's D) that counts only
// when digits follow. 0 when text starts with no number.
std::size_t number_length(std::string_view text);

// A file opened for appending and closed at once: writing starts at its first byte 26
// (or its end), and closing writes a byte 26 there.
std::string append_and_close(std::string_view existing);

}  // namespace kib
