// The browser build's floating-point <charconv>, against this standard library's own
// (libstdc++), whose text the recordings and traces must match character for character.
#include "host/web/charconv_compat.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kib {
namespace {

constexpr std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                         std::chars_format::general, std::chars_format::hex};

// What the compatibility version writes and what std::to_chars writes, each as the text
// or the error it gives; "plain" is the call without a format.
template <typename T>
std::string compat_text(T value, std::chars_format format, bool plain, std::size_t room) {
    std::vector<char> buffer(room);
    const auto [end, error] =
        charconv_compat::to_chars(buffer.data(), buffer.data() + room, value, format, plain);
    if (error != std::errc{}) return "error " + std::to_string(static_cast<int>(error));
    return std::string(buffer.data(), end);
}

template <typename T>
std::string std_text(T value, std::chars_format format, bool plain, std::size_t room) {
    std::vector<char> buffer(room);
    const auto [end, error] =
        plain ? std::to_chars(buffer.data(), buffer.data() + room, value)
              : std::to_chars(buffer.data(), buffer.data() + room, value, format);
    if (error != std::errc{}) return "error " + std::to_string(static_cast<int>(error));
    return std::string(buffer.data(), end);
}

// Every format, and a buffer too small for most texts.
template <typename T>
int count_differences(T value) {
    int differences = 0;
    for (const std::size_t room : {std::size_t{400}, std::size_t{3}}) {
        const auto compare = [&](std::chars_format format, bool plain) {
            const std::string want = std_text(value, format, plain, room);
            const std::string got = compat_text(value, format, plain, room);
            if (got == want) return;
            ++differences;
            ADD_FAILURE() << "value " << std::hexfloat << value << " format "
                          << static_cast<int>(format) << (plain ? " (plain)" : "") << " room "
                          << room << ": std '" << want << "', compat '" << got << "'";
        };
        compare(std::chars_format::general, true);
        for (const std::chars_format format : formats) compare(format, false);
    }
    return differences;
}

float float_from_bits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(CharconvCompat, WritesWhatTheStandardLibraryWrites) {
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            0.1f,
                            0.5f,
                            33.333f,
                            70.0f,
                            140.0f,
                            1e-4f,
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
                            std::numeric_limits<float>::quiet_NaN()};
    for (const float value : floats) count_differences(value);
    const double doubles[] = {0.1, 1.0 / 3, 2e-308, 5e-324, 1e300, 9007199254740993.0};
    for (const double value : doubles) count_differences(value);
}

// Every exponent, with the mantissas next to the powers of two (where the gap below is
// half the gap above) and a sweep across the rest.
TEST(CharconvCompat, WritesEveryKindOfFloatAsTheStandardLibraryDoes) {
    int differences = 0;
    for (std::uint32_t exponent = 0; exponent < 255 && differences < 10; ++exponent) {
        for (std::uint32_t low = 0; low < 24; ++low) {
            differences += count_differences(float_from_bits(exponent << 23 | low));
            differences += count_differences(float_from_bits(exponent << 23 | (0x7FFFFF - low)));
        }
    }
    for (std::uint32_t bits = 0; bits < 0x7F800000 && differences < 10; bits += 0x40003) {
        differences += count_differences(float_from_bits(bits));
    }
    std::mt19937_64 random(2026);
    for (int i = 0; i < 5000 && differences < 10; ++i) {
        double value = 0;
        const std::uint64_t bits = random() & 0x7FEFFFFFFFFFFFFFULL;
        std::memcpy(&value, &bits, sizeof value);
        differences += count_differences(value);
    }
}

template <typename T>
std::string compat_read(std::string_view text, std::chars_format format) {
    T value = T{42};
    const auto [end, error] =
        charconv_compat::from_chars(text.data(), text.data() + text.size(), value, format);
    return std::to_string(end - text.data()) + " " + std::to_string(static_cast<int>(error)) + " " +
           std::to_string(value);
}

template <typename T>
std::string std_read(std::string_view text, std::chars_format format) {
    T value = T{42};
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, format);
    return std::to_string(end - text.data()) + " " + std::to_string(static_cast<int>(error)) + " " +
           std::to_string(value);
}

TEST(CharconvCompat, ReadsWhatTheStandardLibraryReads) {
    const char* texts[] = {"0",     "70",         "33.333", "-1.5",  "+1",          " 1",    ".5",
                           "5.",    ".",          "-",      "",      "1e5",         "1e",    "1e+",
                           "1E-3",  "1.5x",       "inf",    "-INF",  "infinity",    "infx",  "nan",
                           "NaN()", "nan(abc_1)", "nan(",   "1e39",  "1e-50",       "0e-50", "0x10",
                           "ff",    "1p4",        "1.8p+1", "00012", "140.00000001"};
    for (const char* text : texts) {
        for (const std::chars_format format : formats) {
            SCOPED_TRACE(std::string("'") + text + "' format " +
                         std::to_string(static_cast<int>(format)));
            EXPECT_EQ(compat_read<float>(text, format), std_read<float>(text, format));
            EXPECT_EQ(compat_read<double>(text, format), std_read<double>(text, format));
        }
    }
}

}  // namespace
}  // namespace kib
