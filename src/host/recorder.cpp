// Numbers and times as recordings and traces write them, and the recorder that writes
// each input event as a timed script line, flushed at once.
#include "host/recorder.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/keyboard.hpp"

namespace kib {

void append_number_text(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 64> buffer{};
    std::to_chars_result result{};
    // Whole values up to 2^63 are written exactly as integers.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18f) {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                               static_cast<std::int64_t>(value));
    } else {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed);
    }
    out.append(buffer.data(), result.ptr);
}

std::string number_text(float value) {
    std::string text;
    append_number_text(text, value);
    return text;
}

void append_millis_text(std::string& out, Micros time) {
    if (time < 0) out += '-';
    const auto magnitude = static_cast<std::uint64_t>(time < 0 ? -time : time);
    std::array<char, 24> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude / 1000);
    out.append(buffer.data(), result.ptr);
    // Up to three decimals, trailing zeros left out.
    auto fraction = static_cast<int>(magnitude % 1000);
    if (fraction == 0) return;
    out += '.';
    for (int place = 100; fraction != 0; place /= 10) {
        out += static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
}

std::string millis_text(Micros time) {
    std::string text;
    append_millis_text(text, time);
    return text;
}

void Recorder::input(Micros at, const InputEvent& event) {
    out_ << "t=" << millis_text(at) << ' ';
    switch (event.kind) {
        case InputEvent::Kind::Key:
            out_ << "key " << key_name(event.key);
            break;
        case InputEvent::Kind::Stick:
            out_ << "stick " << number_text(event.x) << ' ' << number_text(event.y);
            break;
        case InputEvent::Kind::Button:
            out_ << "button " << (event.held ? 1 : 0);
            break;
    }
    // Each event is on disk at once: a player's game is kept even if the program is killed.
    out_ << '\n' << std::flush;
}

void Recorder::ended(Micros at) {
    out_ << "t=" << millis_text(at) << " quit\n" << std::flush;
}

}  // namespace kib
