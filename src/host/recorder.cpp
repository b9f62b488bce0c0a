// Numbers and times as recordings and traces write them, the writes of both that go out
// at once and report a failure when it happens, and the recorder that writes each input
// event as a timed script line.
#include "host/recorder.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/fault.hpp"
#include "platform/keyboard.hpp"
#include "platform/number_text.hpp"

namespace kib {

char* write_number_text(char* out, float value) {
    char* const end = out + longest_number_text;
    if (!std::isfinite(value)) {
        constexpr std::string_view null = "null";
        return std::copy(null.begin(), null.end(), out);
    }
    // Whole values up to 2^63 are written exactly as integers.
    if (std::fabs(value) < 9.2e18f) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<float>(whole) == value) return std::to_chars(out, end, whole).ptr;
    }
    return kib::to_chars(out, end, value, std::chars_format::fixed).ptr;
}

std::string number_text(float value) {
    std::array<char, longest_number_text> text;
    return {text.data(), write_number_text(text.data(), value)};
}

char* write_millis_text(char* out, Micros time) {
    char* const end = out + longest_number_text;
    if (time < 0) *out++ = '-';
    const std::uint64_t magnitude =
        time < 0 ? 0 - static_cast<std::uint64_t>(time) : static_cast<std::uint64_t>(time);
    out = std::to_chars(out, end, magnitude / 1000).ptr;
    // Up to three decimals, trailing zeros left out.
    auto fraction = static_cast<int>(magnitude % 1000);
    if (fraction == 0) return out;
    *out++ = '.';
    for (int place = 100; fraction != 0; place /= 10) {
        *out++ = static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
    return out;
}

std::string millis_text(Micros time) {
    std::array<char, longest_number_text> text;
    return {text.data(), write_millis_text(text.data(), time)};
}

void write_out(std::ostream& out, std::string_view bytes, const std::string& file_name) {
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        const int error = errno;
        throw FileError("cannot write " + file_name + ": " +
                        (error != 0 ? std::strerror(error) : "the write failed"));
    }
}

void Recorder::input(Micros at, const InputEvent& event) {
    std::string line = "t=" + millis_text(at) + ' ';
    switch (event.kind) {
        case InputEvent::Kind::Key:
            line += "key " + key_name(event.key);
            break;
        case InputEvent::Kind::Stick:
            line += "stick " + number_text(event.x) + ' ' + number_text(event.y);
            break;
        case InputEvent::Kind::Button:
            line += event.held ? "button 1" : "button 0";
            break;
    }
    // Each event is on disk at once: a player's game is kept even if the program is killed.
    write_out(out_, line + '\n', file_name_);
}

void Recorder::ended(Micros at) {
    write_out(out_, "t=" + millis_text(at) + " quit\n", file_name_);
}

}  // namespace kib
