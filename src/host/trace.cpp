// Trace lines and the state file as one-line JSON, written with the keys always in the
// same order.
#include "host/trace.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "host/recorder.hpp"

namespace kib {

namespace {

// Room for a JSON string literal of text: its quotes and each byte escaped at most as \u00XX.
std::size_t json_room(std::string_view text) {
    return 2 + 6 * text.size();
}

// A tick line's fields: 28 numbers, and their keys with the punctuation, well within 512.
constexpr std::size_t tick_fields_room = 28 * longest_number_text + 512;

std::size_t screen_line_room(const ScreenChange& change) {
    return 2 * longest_number_text + 64 + json_room(change.screen) + json_room(change.field) +
           json_room(change.value);
}

std::size_t state_room(const GameState& state, std::string_view screen) {
    std::size_t room = tick_fields_room + 3 * longest_number_text + 128 + json_room(screen) +
                       json_room(state.typed_code);
    for (int place = 1; place <= HighScoreTable::places; ++place) {
        room += json_room(state.hiscores.place(place).name) + longest_number_text + 32;
    }
    return room;
}

// A JSON string literal, quotes included. Bytes outside printable ASCII are escaped.
char* write_json_string(char* out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '"';
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = c;
        } else if (code >= 32 && code < 127) {
            *out++ = c;
        } else {
            out = std::copy_n("\\u00", 4, out);
            *out++ = hex[code >> 4];
            *out++ = hex[code & 15];
        }
    }
    *out++ = '"';
    return out;
}

// Writes JSON into a buffer that has room for the whole line, keys in the order they are
// written. Keys are our own plain words; text values are escaped as json_string does.
// Each call writes through a pointer of its own and keeps where it ended only at its end:
// a byte written through a char pointer could be the line's own members as far as the
// compiler knows, so writing through out_ itself would reload it after every byte.
class JsonLine {
  public:
    // A line from its start, or one that goes on inside an object whose fields have been
    // written up to out.
    explicit JsonLine(char* out, bool in_object = false) : out_(out), first_(!in_object) {}
    char* end() const { return out_; }

    JsonLine& begin_object(std::string_view key = {}) { return open(key, '{'); }
    JsonLine& begin_array(std::string_view key) { return open(key, '['); }
    JsonLine& end_object() { return close('}'); }
    JsonLine& end_array() { return close(']'); }

    JsonLine& number(std::string_view key, float value) {
        out_ = write_number_text(name(key), value);
        return *this;
    }
    JsonLine& whole(std::string_view key, std::uint64_t value) {
        char* out = name(key);
        out_ = std::to_chars(out, out + longest_number_text, value).ptr;
        return *this;
    }
    JsonLine& millis(std::string_view key, Micros value) {
        out_ = write_millis_text(name(key), value);
        return *this;
    }
    JsonLine& text(std::string_view key, std::string_view value) {
        out_ = write_json_string(name(key), value);
        return *this;
    }
    JsonLine& raw(std::string_view key, std::string_view json) {
        char* out = name(key);
        out_ = std::copy(json.begin(), json.end(), out);
        return *this;
    }

  private:
    // Writes a key (none inside arrays), after a comma unless it opens its object, and
    // returns where its value goes.
    char* name(std::string_view key) {
        const bool first = first_;
        first_ = false;
        char* out = out_;
        if (!first) *out++ = ',';
        if (key.empty()) return out;
        *out++ = '"';
        out = std::copy(key.begin(), key.end(), out);
        *out++ = '"';
        *out++ = ':';
        return out;
    }
    JsonLine& open(std::string_view key, char bracket) {
        char* out = name(key);
        *out++ = bracket;
        out_ = out;
        first_ = true;
        return *this;
    }
    JsonLine& close(char bracket) {
        char* out = out_;
        *out++ = bracket;
        out_ = out;
        first_ = false;
        return *this;
    }

    char* out_;
    bool first_;
};

// The text that write puts into a JsonLine given room bytes.
template <typename Write>
std::string formatted(std::size_t room, Write&& write) {
    std::string text(room, '\0');
    JsonLine line(text.data());
    write(line);
    text.resize(static_cast<std::size_t>(line.end() - text.data()));
    return text;
}

void hiscores_array(JsonLine& line, const HighScoreTable& table) {
    line.begin_array("hiscores");
    for (int place = 1; place <= HighScoreTable::places; ++place) {
        const HighScoreEntry& entry = table.place(place);
        line.begin_object().text("name", entry.name).number("score", entry.score).end_object();
    }
    line.end_array();
}

// A tick line is always the same JSON around its numbers: the pieces between them are
// written as they stand, each with one store of a fixed size (the room a line has is far
// more than a piece's padding can take).
constexpr std::size_t piece_room = 32;

struct Piece {
    std::array<char, piece_room> text{};
    std::size_t size = 0;
};

consteval Piece piece(std::string_view json) {
    if (json.size() > piece_room) throw "a piece of a tick line longer than its room";
    Piece p;
    std::copy(json.begin(), json.end(), p.text.begin());
    p.size = json.size();
    return p;
}

char* put(char* out, const Piece& p) {
    std::memcpy(out, p.text.data(), piece_room);
    return out + p.size;
}

constexpr Piece tick_key = piece(R"({"tick":)");
constexpr Piece time_key = piece(R"(,"t":)");
// Room for a tick line up to its fields: its tick and time, and the stores of their keys.
constexpr std::size_t tick_start_room = 2 * (piece_room + longest_number_text);

std::uint32_t bits_of(float value) {
    std::uint32_t bits;  // (the browser build's library has no std::bit_cast)
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A bit for each number of a tick line, by its place.
static_assert(tick_line_numbers <= 32, "a bit for each number of a tick line");
constexpr auto place_bits = [] {
    std::array<std::uint32_t, tick_line_numbers> bits{};
    for (std::size_t place = 0; place < tick_line_numbers; ++place) bits[place] = 1u << place;
    return bits;
}();

// The JSON before each number of a tick line after "tick" and "t", in their order; the
// movers' array closes the fields.
constexpr std::array<Piece, tick_line_numbers> tick_number_keys = {
    piece(R"(,"room":)"),
    piece(R"(,"hero":{"x":)"),
    piece(R"(,"y":)"),
    piece(R"(,"state":)"),
    piece(R"(,"walk":)"),
    piece(R"(,"vdir":)"),
    piece(R"(,"fall":)"),
    piece(R"(,"jump":)"),
    piece(R"(},"robots":[{"x":)"),
    piece(R"(,"y":)"),
    piece(R"(,"dir":)"),
    piece(R"(},{"x":)"),
    piece(R"(,"y":)"),
    piece(R"(,"dir":)"),
    piece(R"(},{"x":)"),
    piece(R"(,"y":)"),
    piece(R"(,"dir":)"),
    piece(R"(}],"oxygen":)"),
    piece(R"(,"keys_taken":)"),
    piece(R"(,"score":)"),
    piece(R"(,"men":)"),
    piece(R"(,"level":)"),
    piece(R"(,"secret":)"),
    piece(R"(,"movers":[)"),
    piece(","),
    piece(","),
};
constexpr Piece tick_fields_end = piece("]");

// The numbers of a tick line after "tick" and "t", each at the place of its key above.
static_assert(std::tuple_size_v<decltype(GameState::robot_x)> == 3 &&
                  std::tuple_size_v<decltype(GameState::mover_x)> == 3,
              "a tick line has three robots and three movers");
std::array<float, tick_line_numbers> tick_numbers(const GameState& s) {
    return {s.room_number,
            s.hero_x,
            s.hero_y,
            s.hero_state,
            s.walk_direction,
            s.vertical_direction,
            s.fall_counter,
            s.jump_counter,
            s.robot_x[0],
            s.robot_y[0],
            s.robot_direction[0],
            s.robot_x[1],
            s.robot_y[1],
            s.robot_direction[1],
            s.robot_x[2],
            s.robot_y[2],
            s.robot_direction[2],
            s.oxygen_counter,
            s.keys_taken,
            s.score,
            s.men_left,
            s.level,
            s.secret_counter,
            s.mover_x[0],
            s.mover_x[1],
            s.mover_x[2]};
}

// The fields of a tick line after "tick" and "t", each number as number writes it at its
// place.
template <typename Number>
char* write_tick_numbers(char* out, const std::array<float, tick_line_numbers>& numbers,
                         Number&& number) {
    for (std::size_t place = 0; place < tick_line_numbers; ++place) {
        out = number(put(out, tick_number_keys[place]), place, numbers[place]);
    }
    return put(out, tick_fields_end);
}

// The fields every tick line has, in their order, the line's object left open, with every
// number formatted in full.
char* write_plain_tick_fields(char* out, const GameState& s, TraceTime at) {
    out = put(out, tick_key);
    out = std::to_chars(out, out + longest_number_text, at.tick).ptr;
    out = write_millis_text(put(out, time_key), at.now);
    return write_tick_numbers(out, tick_numbers(s), [](char* to, std::size_t, float value) {
        return write_number_text(to, value);
    });
}

// The decimal digits of a whole number: from the number of its binary digits, by the
// powers of ten, without a loop or a division.
std::size_t decimal_digits(std::uint32_t value) {
    static constexpr std::array<std::uint32_t, 10> powers_of_ten = {
        1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
    const std::uint32_t nonzero = value | 1;  // 0 has one digit, as 1 does
    const auto guess = static_cast<std::size_t>((32 - std::countl_zero(nonzero)) * 1233 >> 12);
    return guess + 1 - (nonzero < powers_of_ten[guess] ? 1 : 0);
}

// A whole number as its text: its sign and the size of its digits.
struct Whole {
    std::uint32_t magnitude = 0;
    bool negative = false;
    std::size_t length() const { return (negative ? 1 : 0) + decimal_digits(magnitude); }
};

// The game's numbers are nearly always whole and small: those are written as the integers
// they are, -0 as 0.
std::optional<Whole> small_whole(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return std::nullopt;
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<float>(whole) != value) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(whole);
    return Whole{whole < 0 ? 0 - bits : bits, whole < 0};
}

// "00" to "99".
constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t pair = 0; pair < 100; ++pair) {
        pairs[2 * pair] = static_cast<char>('0' + pair / 10);
        pairs[2 * pair + 1] = static_cast<char>('0' + pair % 10);
    }
    return pairs;
}();

// Writes the number's text, length characters, at out and returns its end: its digits
// from the last, two at a time.
char* write_whole(char* out, Whole number, std::size_t length) {
    char* const end = out + length;
    char* digits = end;
    std::uint32_t rest = number.magnitude;
    for (; rest >= 100; rest /= 100) {
        digits -= 2;
        std::memcpy(digits, &digit_pairs[2 * (rest % 100)], 2);
    }
    if (rest >= 10) {
        std::memcpy(digits - 2, &digit_pairs[2 * rest], 2);
    } else {
        digits[-1] = static_cast<char>('0' + rest);
    }
    if (number.negative) *out = '-';
    return end;
}

// A count (a tick's number, whole milliseconds) as std::to_chars writes it.
char* write_unsigned(char* out, std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        return std::to_chars(out, out + longest_number_text, value).ptr;
    }
    const Whole number{static_cast<std::uint32_t>(value), false};
    return write_whole(out, number, number.length());
}

// The virtual time as write_millis_text writes it, by integer arithmetic: the game's
// times are never negative (those go the long way).
char* write_millis_quickly(char* out, Micros time) {
    if (time < 0) return write_millis_text(out, time);
    const auto micros = static_cast<std::uint64_t>(time);
    out = write_unsigned(out, micros / 1000);
    const auto fraction = static_cast<unsigned>(micros % 1000);
    if (fraction == 0) return out;
    out[0] = '.';
    out[1] = static_cast<char>('0' + fraction / 100);
    out[2] = static_cast<char>('0' + fraction / 10 % 10);
    out[3] = static_cast<char>('0' + fraction % 10);
    // Up to three decimals: the trailing zeros are taken back.
    const int zeros = fraction % 100 == 0 ? 2 : fraction % 10 == 0 ? 1 : 0;
    return out + 4 - zeros;
}

// A number as write_number_text writes it.
char* write_number_quickly(char* out, float value) {
    if (const auto whole = small_whole(value)) return write_whole(out, *whole, whole->length());
    return write_number_text(out, value);
}

void screen_fields(JsonLine& line, const ScreenChange& change, TraceTime at) {
    line.begin_object().text("screen", change.screen);
    if (!change.field.empty()) {
        if (change.value_is_number) {
            line.raw(change.field, change.value);
        } else {
            line.text(change.field, change.value);
        }
    }
    line.whole("tick", at.tick).millis("t", at.now).end_object();
}

}  // namespace

std::string json_string(std::string_view text) {
    std::string literal(json_room(text), '\0');
    literal.resize(
        static_cast<std::size_t>(write_json_string(literal.data(), text) - literal.data()));
    return literal;
}

std::string tick_line(const GameState& state, TraceTime at) {
    std::string text(tick_fields_room, '\0');
    char* end = write_plain_tick_fields(text.data(), state, at);
    *end++ = '}';
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

std::string screen_line(const ScreenChange& change, TraceTime at) {
    return formatted(screen_line_room(change),
                     [&](JsonLine& line) { screen_fields(line, change, at); });
}

std::string state_json(const GameState& state, TraceTime at, std::string_view screen) {
    std::string text(state_room(state, screen), '\0');
    JsonLine line(write_plain_tick_fields(text.data(), state, at), true);
    line.text("screen", screen)
        .text("typed_code", state.typed_code)
        .number("sound_flag", state.sound_flag)
        .number("control_mode", state.control_mode);
    hiscores_array(line, state.hiscores);
    line.end_object();
    text.resize(static_cast<std::size_t>(line.end() - text.data()));
    return text;
}

std::string_view TickFieldsText::update(const GameState& state) {
    const auto numbers = tick_numbers(state);
    if (size_ == 0) {
        write_all(numbers);
        return {text_.data(), size_};
    }
    // Which numbers changed, one bit each, found without a branch for each number: which
    // ones change from tick to tick is no pattern a processor could foresee.
    std::uint32_t changed = 0;
    for (std::size_t place = 0; place < tick_line_numbers; ++place) {
        const std::uint32_t bits = bits_of(numbers[place]);
        const std::uint32_t differs = bits != bits_[place];
        changed |= place_bits[place] & (0 - differs);
        bits_[place] = bits;
    }
    for (; changed != 0; changed &= changed - 1) {
        const auto place = static_cast<std::size_t>(std::countr_zero(changed));
        replace(place, numbers[place]);
    }
    return {text_.data(), size_};
}

void TickFieldsText::write_all(const std::array<float, tick_line_numbers>& numbers) {
    char* const begin = text_.data();
    char* const end =
        write_tick_numbers(begin, numbers, [&](char* out, std::size_t place, float value) {
            char* const number_end = write_number_quickly(out, value);
            bits_[place] = bits_of(value);
            start_[place] = static_cast<std::size_t>(out - begin);
            length_[place] = static_cast<std::size_t>(number_end - out);
            return number_end;
        });
    size_ = static_cast<std::size_t>(end - begin);
}

void TickFieldsText::replace(std::size_t place, float value) {
    const auto whole = small_whole(value);
    if (!whole) [[unlikely]] {
        replace_with_text(place, value);
        return;
    }
    const std::size_t length = whole->length();
    write_whole(make_room(place, length), *whole, length);
}

void TickFieldsText::replace_with_text(std::size_t place, float value) {
    std::array<char, longest_number_text> number;
    const auto length =
        static_cast<std::size_t>(write_number_text(number.data(), value) - number.data());
    std::memcpy(make_room(place, length), number.data(), length);
}

char* TickFieldsText::make_room(std::size_t place, std::size_t length) {
    if (length != length_[place]) [[unlikely]]
        move_rest(place, length);
    return text_.data() + start_[place];
}

void TickFieldsText::move_rest(std::size_t place, std::size_t length) {
    const std::size_t rest = start_[place] + length_[place];
    std::memmove(text_.data() + start_[place] + length, text_.data() + rest, size_ - rest);
    // (Unsigned arithmetic wraps: a shorter text moves them back.)
    const std::size_t shift = length - length_[place];
    for (std::size_t later = place + 1; later < tick_line_numbers; ++later) {
        start_[later] += shift;
    }
    size_ += shift;
    length_[place] = length;
}

TraceWriter::TraceWriter(std::ostream& out, std::string file_name)
    : out_(out), file_name_(std::move(file_name)) {}

TraceWriter::~TraceWriter() {
    try {
        flush();
    } catch (...) {
        // The run is ending on an error of its own, or its end has flushed already.
    }
}

// The block grows to what its longest run of lines needs, with room for one more line,
// and stays that size.
char* TraceWriter::room_for(std::size_t bytes) {
    if (block_.size() - used_ < bytes) block_.resize(used_ + bytes);
    return block_.data() + used_;
}

void TraceWriter::end_line(char* end) {
    *end++ = '\n';
    used_ = static_cast<std::size_t>(end - block_.data());
}

void TraceWriter::tick(const GameState& state, TraceTime at) {
    const std::string_view fields = fields_.update(state);
    char* out = room_for(tick_start_room + fields.size() + 2);
    out = put(out, tick_key);
    out = write_unsigned(out, at.tick);
    out = write_millis_quickly(put(out, time_key), at.now);
    out = std::copy(fields.begin(), fields.end(), out);
    *out++ = '}';
    end_line(out);
    if (++ticks_in_block_ == trace_block_ticks) flush();
}

void TraceWriter::screen(const ScreenChange& change, TraceTime at) {
    JsonLine line(room_for(screen_line_room(change) + 1));
    screen_fields(line, change, at);
    end_line(line.end());
    flush();
}

void TraceWriter::flush() {
    ticks_in_block_ = 0;
    if (used_ == 0) return;
    const std::size_t bytes = used_;
    used_ = 0;
    write_out(out_, {block_.data(), bytes}, file_name_);
}

}  // namespace kib
