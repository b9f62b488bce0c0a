// Trace lines and the state file as one-line JSON, written with the keys always in the
// same order.
#include "host/trace.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/recorder.hpp"

namespace kib {

namespace {

// Writes JSON into one line, keys in the order they are written. Keys are our own plain
// words; text values go through json_string.
class JsonLine {
  public:
    JsonLine() { out_.reserve(320); }

    JsonLine& begin_object(std::string_view key = {}) { return open(key, '{'); }
    JsonLine& begin_array(std::string_view key) { return open(key, '['); }
    JsonLine& end_object() { return close('}'); }
    JsonLine& end_array() { return close(']'); }

    JsonLine& number(std::string_view key, float value) {
        name(key);
        append_number_text(out_, value);
        return *this;
    }
    JsonLine& whole(std::string_view key, std::uint64_t value) {
        name(key);
        out_ += std::to_string(value);
        return *this;
    }
    JsonLine& millis(std::string_view key, Micros value) {
        name(key);
        append_millis_text(out_, value);
        return *this;
    }
    JsonLine& text(std::string_view key, std::string_view value) {
        name(key);
        out_ += json_string(value);
        return *this;
    }
    JsonLine& raw(std::string_view key, std::string_view json) {
        name(key);
        out_ += json;
        return *this;
    }

    std::string take() { return std::move(out_); }

  private:
    // A key (none inside arrays), after a comma unless it opens its object.
    void name(std::string_view key) {
        if (!first_) out_ += ',';
        first_ = false;
        if (key.empty()) return;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    JsonLine& open(std::string_view key, char bracket) {
        name(key);
        out_ += bracket;
        first_ = true;
        return *this;
    }
    JsonLine& close(char bracket) {
        out_ += bracket;
        first_ = false;
        return *this;
    }

    std::string out_;
    bool first_ = true;
};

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

}  // namespace

std::string json_string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (code >= 32 && code < 127) {
            out += c;
        } else {
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 15];
        }
    }
    return out + "\"";
}

std::string tick_line(const GameState& state, TraceTime at) {
    JsonLine line;
    tick_fields(line, state, at);
    return line.end_object().take();
}

std::string screen_line(const ScreenChange& change, TraceTime at) {
    JsonLine line;
    line.begin_object().text("screen", change.screen);
    if (!change.field.empty()) {
        if (change.value_is_number) {
            line.raw(change.field, change.value);
        } else {
            line.text(change.field, change.value);
        }
    }
    return line.whole("tick", at.tick).millis("t", at.now).end_object().take();
}

std::string state_json(const GameState& state, TraceTime at, std::string_view screen) {
    JsonLine line;
    tick_fields(line, state, at);
    line.text("screen", screen)
        .text("typed_code", state.typed_code)
        .number("sound_flag", state.sound_flag)
        .number("control_mode", state.control_mode);
    hiscores_array(line, state.hiscores);
    return line.end_object().take();
}

}  // namespace kib
