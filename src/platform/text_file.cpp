// Sequential text files: reading items and writing lines the way the game's BASIC did.
#include "platform/text_file.hpp"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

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

}  // namespace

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
// is passed over, so the next item starts on the next line. NUL bytes are dropped, as in
// a string item.
float TextReader::read_number() {
    while (at_ < data_.size() && (data_[at_] == blank || data_[at_] == '\0')) ++at_;
    std::string item;
    while (at_ < data_.size() && !ends_line(data_[at_]) && data_[at_] != blank &&
           data_[at_] != item_separator) {
        if (data_[at_] != '\0') item += data_[at_];
        ++at_;
    }
    float value = leading_number(item);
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

}  // namespace kib
