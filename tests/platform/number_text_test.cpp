// Floating-point numbers as text and back, against this standard library's own
// conversions (libstdc++), whose text the recordings and traces must match character for
// character: the portable versions, which the browser build runs on, and the functions the
// program calls.
#include "platform/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kib {
namespace {

constexpr std::chars_format text_formats[] = {
    std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general};

const auto std_write = [](char* first, char* last, auto value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
};
const auto portable_write = [](char* first, char* last, auto value, std::chars_format format) {
    return portable::to_chars(first, last, value, format);
};
const auto program_write = [](char* first, char* last, auto value, std::chars_format format) {
    return kib::to_chars(first, last, value, format);
};

const auto std_read = [](const char* first, const char* last, auto& value,
                         std::chars_format format) {
    return std::from_chars(first, last, value, format);
};
const auto portable_read = [](const char* first, const char* last, auto& value,
                              std::chars_format format) {
    return portable::from_chars(first, last, value, format);
};
const auto program_read = [](const char* first, const char* last, auto& value,
                             std::chars_format format) {
    return kib::from_chars(first, last, value, format);
};

// What a writer puts in a buffer of the given room: the text, or the error.
template <typename Write, typename T>
std::string written(Write write, T value, std::chars_format format, std::size_t room = 400) {
    std::vector<char> buffer(room);
    const auto [end, error] = write(buffer.data(), buffer.data() + room, value, format);
    if (error != std::errc{}) return "error " + std::to_string(static_cast<int>(error));
    return std::string(buffer.data(), end);
}

// A value exactly, in hexadecimal: two values that print alike are the same bits (but
// for NaNs, which all print as "nan" with their sign).
template <typename T>
std::string exactly(T value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// What a reader makes of a text, starting from 42: where it stopped, the error and the
// value.
template <typename T, typename Read>
std::string read_as(Read read, std::string_view text, std::chars_format format) {
    T value = T{42};
    const auto [end, error] = read(text.data(), text.data() + text.size(), value, format);
    return std::to_string(end - text.data()) + " " + std::to_string(static_cast<int>(error)) + " " +
           exactly(value);
}

// Stops a sweep after a few differences rather than reporting thousands.
struct Differences {
    int count = 0;
    bool too_many() const { return count >= 10; }
};

// The portable version's text against the standard library's in every format, with room
// for the whole text and with room for almost none.
template <typename T>
void compare_writing(T value, Differences& differences) {
    for (const std::chars_format format : text_formats) {
        for (const std::size_t room : {std::size_t{400}, std::size_t{3}}) {
            const std::string want = written(std_write, value, format, room);
            const std::string got = written(portable_write, value, format, room);
            if (got == want) continue;
            ++differences.count;
            ADD_FAILURE() << "value " << exactly(value) << " format " << static_cast<int>(format)
                          << " room " << room << ": std '" << want << "', portable '" << got << "'";
        }
    }
}

float float_of_bits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double double_of_bits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The numbers the game writes: the hero's, robots' and movers' coordinates and the
// joystick's readings in the trace, the state file and recordings (whole ones and
// halves, quarters and thirds of a step), and the speeds of the command line.
TEST(NumberText, WritesTheGamesNumbersAsTheStandardLibraryDoes) {
    const float numbers[] = {0.0f,   24.0f,   170.0f, 319.0f, -1.0f,  23.5f,     159.75f,
                             0.25f,  -0.5f,   2.125f, 70.0f,  140.0f, 19.5f,     33.333f,
                             66.66f, 1 / 3.f, 0.1f,   0.5f,   64.0f,  0.015625f, 1e-4f};
    for (const float number : numbers) {
        SCOPED_TRACE(exactly(number));
        for (const std::chars_format format : text_formats) {
            const std::string want = written(std_write, number, format);
            EXPECT_EQ(written(portable_write, number, format), want);
            EXPECT_EQ(written(program_write, number, format), want);
            EXPECT_EQ(written(program_write, static_cast<double>(number), format),
                      written(std_write, static_cast<double>(number), format));
        }
    }
}

// The texts the game reads: the speeds of the command line ("--speed 0.5", 1/64 written
// out), the script's times in milliseconds with up to three decimals and its joystick
// readings, and texts they are refused for.
TEST(NumberText, ReadsTheGamesTextsAsTheStandardLibraryDoes) {
    const std::string texts[] = {"0.5",
                                 "0.015625",
                                 "64",
                                 "1",
                                 "0.25",
                                 "33.333",
                                 "4099.984",
                                 "0.001",
                                 "99.999",
                                 "40000000000",
                                 "39999999999.999",
                                 "19.5",
                                 "140",
                                 "0",
                                 "00012",
                                 "1e-2",
                                 "1/64",
                                 "0.5x",
                                 "",
                                 "-",
                                 "+1",
                                 " 1",
                                 ".5",
                                 "5.",
                                 "1e999",
                                 "1e-999",
                                 std::string(400, '9')};
    for (const std::string& text : texts) {
        SCOPED_TRACE("'" + text + "'");
        const auto general = std::chars_format::general;
        EXPECT_EQ(read_as<double>(portable_read, text, general),
                  read_as<double>(std_read, text, general));
        EXPECT_EQ(read_as<float>(portable_read, text, general),
                  read_as<float>(std_read, text, general));
        EXPECT_EQ(read_as<double>(program_read, text, general),
                  read_as<double>(std_read, text, general));
        EXPECT_EQ(read_as<float>(program_read, text, general),
                  read_as<float>(std_read, text, general));
    }
}

// Every time a trace or a recording writes, up to the longest a script may give, reads
// back as the standard library reads it, and so as the same microseconds.
TEST(NumberText, ReadsEveryWrittenTimeAsTheStandardLibraryDoes) {
    std::mt19937_64 random(1985);
    Differences differences;
    for (int i = 0; i < 200'000 && !differences.too_many(); ++i) {
        // Ticks of 33.333 ms first, then any time at all.
        const std::uint64_t micros =
            i < 100'000 ? std::uint64_t(i) * 33'333 : random() % 40'000'000'000'000ULL;
        std::string text = std::to_string(micros / 1000);
        if (micros % 1000 != 0) {
            char fraction[8];
            std::snprintf(fraction, sizeof fraction, ".%03u", unsigned(micros % 1000));
            text += fraction;
            while (text.back() == '0') text.pop_back();
        }
        const auto general = std::chars_format::general;
        double ms = 0;
        portable::from_chars(text.data(), text.data() + text.size(), ms);
        const std::string want = read_as<double>(std_read, text, general);
        const std::string got = read_as<double>(portable_read, text, general);
        if (got == want && std::llround(ms * 1000.0) == std::int64_t(micros)) continue;
        ++differences.count;
        ADD_FAILURE() << "'" << text << "': std " << want << ", portable " << got;
    }
}

TEST(NumberText, WritesTheLimitsAndSpecialValuesAsTheStandardLibraryDoes) {
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            9.99999e-5f,
                            123456.0f,
                            1234567.0f,
                            1e20f,
                            16777216.0f,
                            16777217.0f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    Differences differences;
    for (const float value : floats) compare_writing(value, differences);
    const double doubles[] = {0.1,
                              1.0 / 3,
                              2e-308,
                              5e-324,
                              1e300,
                              9007199254740993.0,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity()};
    for (const double value : doubles) compare_writing(value, differences);
}

// Every exponent, with the mantissas next to the powers of two (where the gap below is
// half the gap above) and a sweep across the rest, and random doubles.
TEST(NumberText, WritesEveryKindOfNumberAsTheStandardLibraryDoes) {
    Differences differences;
    for (std::uint32_t exponent = 0; exponent < 255 && !differences.too_many(); ++exponent) {
        for (std::uint32_t low = 0; low < 24; ++low) {
            compare_writing(float_of_bits(exponent << 23 | low), differences);
            compare_writing(float_of_bits(exponent << 23 | (0x7FFFFF - low)), differences);
        }
    }
    for (std::uint32_t bits = 0; bits < 0x7F800000 && !differences.too_many(); bits += 0x40003) {
        compare_writing(float_of_bits(bits), differences);
    }
    std::mt19937_64 random(2026);
    for (int i = 0; i < 5000 && !differences.too_many(); ++i) {
        compare_writing(double_of_bits(random() & 0x7FEFFFFFFFFFFFFFULL), differences);
    }
}

// A float written in each format reads back as itself, as the standard library's text
// does.
TEST(NumberText, FloatsComeBackFromTheirText) {
    std::mt19937 random(64);
    Differences differences;
    for (int i = 0; i < 200'000 && !differences.too_many(); ++i) {
        // Finite floats of every size, and the game's own range: 0 to 320 in 1/1000 steps.
        const float value = i % 2 == 0 ? float_of_bits(random() % 0x7F800000)
                                       : static_cast<float>(random() % 320'000) / 1000.0f;
        for (const std::chars_format format : text_formats) {
            const std::string text = written(portable_write, value, format);
            float back = 0;
            const auto [end, error] =
                portable::from_chars(text.data(), text.data() + text.size(), back, format);
            if (error == std::errc{} && end == text.data() + text.size() &&
                exactly(back) == exactly(value) && text == written(std_write, value, format)) {
                continue;
            }
            ++differences.count;
            ADD_FAILURE() << exactly(value) << " format " << static_cast<int>(format)
                          << " written '" << text << "' read back " << exactly(back);
        }
    }
}

TEST(NumberText, ReadsWhatTheStandardLibraryReads) {
    const char* texts[] = {"0",
                           "70",
                           "33.333",
                           "-1.5",
                           "+1",
                           " 1",
                           ".5",
                           "5.",
                           ".",
                           "-",
                           "",
                           "1e5",
                           "1e",
                           "1e+",
                           "1E-3",
                           "1.5x",
                           "inf",
                           "-INF",
                           "infinity",
                           "infx",
                           "nan",
                           "NaN()",
                           "nan(abc_1)",
                           "nan(",
                           "1e39",
                           "1e-50",
                           "0e-50",
                           "0x10",
                           "ff",
                           "1p4",
                           "1.8p+1",
                           "00012",
                           "140.00000001",
                           "-0",
                           "1..2",
                           "1e400",
                           "-1e400",
                           "2e-45",
                           "1e-45",
                           "0.000000000000000000000000000000000000000000001"};
    for (const std::string_view text : texts) {
        for (const std::chars_format format : text_formats) {
            SCOPED_TRACE("'" + std::string(text) + "' format " +
                         std::to_string(static_cast<int>(format)));
            EXPECT_EQ(read_as<float>(portable_read, text, format),
                      read_as<float>(std_read, text, format));
            EXPECT_EQ(read_as<double>(portable_read, text, format),
                      read_as<double>(std_read, text, format));
        }
    }
}

}  // namespace
}  // namespace kib
