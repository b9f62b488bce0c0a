// Trace lines and the state file as one-line JSON, written with the keys always in the
// same order.
#include "host/trace.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // Numbers go through the remembered texts of the last line when there are some.
    explicit JsonLine(char* out, RememberedNumbers* numbers = nullptr)
        : out_(out), numbers_(numbers) {}
    char* end() const { return out_; }

    JsonLine& begin_object(std::string_view key = {}) { return open(key, '{'); }
    JsonLine& begin_array(std::string_view key) { return open(key, '['); }
    JsonLine& end_object() { return close('}'); }
    JsonLine& end_array() { return close(']'); }

    JsonLine& number(std::string_view key, float value) {
        char* out = name(key);
        out_ = numbers_ != nullptr ? numbers_->write(out, next_number_++, value)
                                   : write_number_text(out, value);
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
    bool first_ = true;
    RememberedNumbers* numbers_;
    std::size_t next_number_ = 0;  // the place of the next number in the line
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

void hero_object(JsonLine& line, const GameState& s) {
    line.begin_object("hero")
        .number("x", s.hero_x)
        .number("y", s.hero_y)
        .number("state", s.hero_state)
        .number("walk", s.walk_direction)
        .number("vdir", s.vertical_direction)
        .number("fall", s.fall_counter)
        .number("jump", s.jump_counter)
        .end_object();
}

void robots_array(JsonLine& line, const GameState& s) {
    line.begin_array("robots");
    for (std::size_t i = 0; i < s.robot_x.size(); ++i) {
        line.begin_object()
            .number("x", s.robot_x[i])
            .number("y", s.robot_y[i])
            .number("dir", s.robot_direction[i])
            .end_object();
    }
    line.end_array();
}

void movers_array(JsonLine& line, const GameState& s) {
    line.begin_array("movers");
    for (float x : s.mover_x) line.number({}, x);
    line.end_array();
}

void hiscores_array(JsonLine& line, const HighScoreTable& table) {
    line.begin_array("hiscores");
    for (int place = 1; place <= HighScoreTable::places; ++place) {
        const HighScoreEntry& entry = table.place(place);
        line.begin_object().text("name", entry.name).number("score", entry.score).end_object();
    }
    line.end_array();
}

// The fields every tick line has, in their order, the line's object left open.
void tick_fields(JsonLine& line, const GameState& s, TraceTime at) {
    line.begin_object().whole("tick", at.tick).millis("t", at.now).number("room", s.room_number);
    hero_object(line, s);
    robots_array(line, s);
    line.number("oxygen", s.oxygen_counter)
        .number("keys_taken", s.keys_taken)
        .number("score", s.score)
        .number("men", s.men_left)
        .number("level", s.level)
        .number("secret", s.secret_counter);
    movers_array(line, s);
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
    return formatted(tick_fields_room, [&](JsonLine& line) {
        tick_fields(line, state, at);
        line.end_object();
    });
}

std::string screen_line(const ScreenChange& change, TraceTime at) {
    return formatted(screen_line_room(change),
                     [&](JsonLine& line) { screen_fields(line, change, at); });
}

std::string state_json(const GameState& state, TraceTime at, std::string_view screen) {
    return formatted(state_room(state, screen), [&](JsonLine& line) {
        tick_fields(line, state, at);
        line.text("screen", screen)
            .text("typed_code", state.typed_code)
            .number("sound_flag", state.sound_flag)
            .number("control_mode", state.control_mode);
        hiscores_array(line, state.hiscores);
        line.end_object();
    });
}

char* RememberedNumbers::write(char* out, std::size_t place, float value) {
    if (place >= places) return write_number_text(out, value);
    Remembered& last = remembered_[place];
    std::uint32_t bits;  // (the browser build's library has no std::bit_cast)
    std::memcpy(&bits, &value, sizeof bits);
    if (last.size != 0 && last.bits == bits) {
        std::memcpy(out, last.text.data(), longest);  // within the room out has
        return out + last.size;
    }
    char* const end = write_number_text(out, value);
    const auto size = static_cast<std::size_t>(end - out);
    last.size = size <= longest ? static_cast<std::uint8_t>(size) : 0;
    last.bits = bits;
    std::memcpy(last.text.data(), out, std::min(size, longest));
    return end;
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
    JsonLine line(room_for(tick_fields_room + 1), &numbers_);
    tick_fields(line, state, at);
    line.end_object();
    end_line(line.end());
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
