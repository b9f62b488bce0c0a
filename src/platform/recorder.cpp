/*
 * Writes input events to a stream as text, one line each, led by the event's time in milliseconds;
 * a closing quit line has the same form. Both kinds of line get their time from millis_text, and
 * stick positions go through number_text.
 */
#include "platform/recorder.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/keyboard.hpp"

namespace kib {

std::string number_text(float value) {
    if (!std::isfinite(value)) return "null";
    // Whole values up to 2^63 are written exactly as integers.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18f) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    // Fixed notation gives the shortest digits that read back as the same float, with no exponent;
    // 64 characters hold even the tiniest float.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// Works in integers, so no microsecond is lost to rounding: 12050 gives "12.05", -1500 gives
// "-1.5" and 3000 gives "3".
std::string millis_text(Micros time) {
    bool negative = time < 0;
    auto magnitude = static_cast<std::uint64_t>(negative ? -time : time);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000);
    auto fraction = magnitude % 1000;
    if (fraction != 0) {
        // Adding 1000 keeps the leading zeros: 50 becomes "1050", then "050", and "05" once
        // trailing zeros go.
        std::string digits = std::to_string(1000 + fraction).substr(1);  // three digits
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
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
