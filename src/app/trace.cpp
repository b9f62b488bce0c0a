#include "app/trace.hpp"

#include <array>
#include <cstddef>

#include "platform/recorder.hpp"

namespace kib {

namespace {

// Builds one JSON object with its keys in the order they are added.
class JsonObject {
  public:
    JsonObject& number(std::string_view key, float value) { return raw(key, number_text(value)); }
    JsonObject& text(std::string_view key, std::string_view value) {
        return raw(key, json_string(value));
    }
    JsonObject& raw(std::string_view key, std::string_view json) {
        out_ += out_.empty() ? "{" : ",";
        out_ += json_string(key);
        out_ += ':';
        out_ += json;
        return *this;
    }
    std::string close() const { return out_.empty() ? "{}" : out_ + "}"; }

  private:
    std::string out_;
};

template <typename Items, typename Write>
std::string json_array(const Items& items, Write write) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += write(i);
    }
    return out + "]";
}

std::string hero_object(const GameState& s) {
    return JsonObject()
        .number("x", s.hero_x)
        .number("y", s.hero_y)
        .number("state", s.hero_state)
        .number("walk", s.walk_direction)
        .number("vdir", s.vertical_direction)
        .number("fall", s.fall_counter)
        .number("jump", s.jump_counter)
        .close();
}

std::string robots_array(const GameState& s) {
    return json_array(s.robot_x, [&](std::size_t i) {
        return JsonObject()
            .number("x", s.robot_x[i])
            .number("y", s.robot_y[i])
            .number("dir", s.robot_direction[i])
            .close();
    });
}

std::string movers_array(const GameState& s) {
    return json_array(s.mover_x, [&](std::size_t i) { return number_text(s.mover_x[i]); });
}

std::string hiscores_array(const HighScoreTable& table) {
    std::array<std::size_t, HighScoreTable::places> places{};
    return json_array(places, [&](std::size_t i) {
        const HighScoreEntry& entry = table.place(static_cast<int>(i) + 1);
        return JsonObject().text("name", entry.name).number("score", entry.score).close();
    });
}

// The fields every tick line has, in their order.
JsonObject tick_fields(const GameState& s, TraceTime at) {
    JsonObject line;
    line.raw("tick", std::to_string(at.tick))
        .raw("t", millis_text(at.now))
        .number("room", s.room_number)
        .raw("hero", hero_object(s))
        .raw("robots", robots_array(s))
        .number("oxygen", s.oxygen_counter)
        .number("keys_taken", s.keys_taken)
        .number("score", s.score)
        .number("men", s.men_left)
        .number("level", s.level)
        .number("secret", s.secret_counter)
        .raw("movers", movers_array(s));
    return line;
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
    return tick_fields(state, at).close();
}

std::string screen_line(const ScreenChange& change, TraceTime at) {
    JsonObject line;
    line.text("screen", change.screen);
    if (!change.field.empty()) {
        if (change.value_is_number) {
            line.raw(change.field, change.value);
        } else {
            line.text(change.field, change.value);
        }
    }
    return line.raw("tick", std::to_string(at.tick)).raw("t", millis_text(at.now)).close();
}

std::string state_json(const GameState& state, TraceTime at, std::string_view screen) {
    return tick_fields(state, at)
        .text("screen", screen)
        .text("typed_code", state.typed_code)
        .number("sound_flag", state.sound_flag)
        .number("control_mode", state.control_mode)
        .raw("hiscores", hiscores_array(state.hiscores))
        .close();
}

}  // namespace kib
