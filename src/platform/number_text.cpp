// The floating-point conversions: the standard library's where it has them, and the
// portable ones, which give libstdc++'s text, built on the C library's printf and strtod.
#include "platform/number_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace kib {

namespace portable {
namespace {

// A finite value's shortest digits d1 d2 ... dn: the value is d1.d2...dn * 10^exponent,
// d1 nonzero unless the value is zero.
struct Decimal {
    char digits[24];
    int count;
    int exponent;
};

template <typename T>
T read_back(const char* text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// printf's "%.*e" text of a value that is not negative: "d.ddde+XX".
Decimal split_scientific(const char* text) {
    Decimal decimal{};
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (*at != '.') decimal.digits[decimal.count++] = *at;
    }
    decimal.exponent = std::atoi(at + 1);
    return decimal;
}

// "d.ddde+XX" again, as printf and strtod write and read it.
void write_scientific(const Decimal& decimal, char* text) {
    char* out = text;
    *out++ = decimal.digits[0];
    if (decimal.count > 1) {
        *out++ = '.';
        for (int i = 1; i < decimal.count; ++i) *out++ = decimal.digits[i];
    }
    std::snprintf(out, 16, "e%+03d", decimal.exponent);
}

// The next decimal up with as many digits: 9.99 becomes 1.00 one power of ten higher.
Decimal next_up(Decimal decimal) {
    int i = decimal.count - 1;
    while (i >= 0 && decimal.digits[i] == '9') decimal.digits[i--] = '0';
    if (i >= 0) {
        ++decimal.digits[i];
    } else {
        decimal.digits[0] = '1';
        ++decimal.exponent;
    }
    return decimal;
}

template <typename T>
Decimal shortest_decimal(T magnitude) {
    if (magnitude == 0) return Decimal{{'0'}, 1, 0};
    constexpr int most = std::numeric_limits<T>::max_digits10;
    char text[64];
    for (int precision = 1;; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(magnitude));
        const Decimal nearest = split_scientific(text);
        const T nearest_value = read_back<T>(text);
        if (nearest_value == magnitude || precision == most) return nearest;
        // Just above a power of two the values are twice as far apart as just below it,
        // so the nearest decimal below may miss while the next one up still reads back.
        if (nearest_value < magnitude) {
            const Decimal up = next_up(nearest);
            write_scientific(up, text);
            if (read_back<T>(text) == magnitude) return up;
        }
    }
}

// Fixed notation from the shortest digits; a whole value is written out exactly.
template <typename T>
std::string fixed_text(T magnitude, const Decimal& decimal) {
    char text[400];
    if (magnitude == std::trunc(magnitude)) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(magnitude));
        return text;
    }
    std::string out;
    if (decimal.exponent < 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-decimal.exponent - 1), '0');
        out.append(decimal.digits, static_cast<std::size_t>(decimal.count));
        return out;
    }
    for (int i = 0; i < decimal.count; ++i) {
        if (i == decimal.exponent + 1) out += '.';
        out += decimal.digits[i];
    }
    return out;
}

template <typename T>
std::to_chars_result write(char* first, char* last, T value, std::chars_format format) {
    std::string text = std::signbit(value) ? "-" : "";
    const T magnitude = std::fabs(value);
    if (std::isnan(value) || std::isinf(value)) {
        text += std::isnan(value) ? "nan" : "inf";
    } else {
        const Decimal decimal = shortest_decimal(magnitude);
        // General notation is fixed for exponents from -4 up to 5, as printf's %g.
        const bool fixed =
            format == std::chars_format::fixed || (format == std::chars_format::general &&
                                                   decimal.exponent >= -4 && decimal.exponent < 6);
        if (fixed) {
            text += fixed_text(magnitude, decimal);
        } else {
            char scientific[64];
            write_scientific(decimal, scientific);
            text += scientific;
        }
    }
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool starts_with_word(const char* at, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++at) {
        if (at == last) return false;
        const char lower = *at >= 'A' && *at <= 'Z' ? static_cast<char>(*at - 'A' + 'a') : *at;
        if (lower != *word) return false;
    }
    return true;
}

bool is_nan_payload_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The end of "inf", "infinity", "nan" or "nan(chars)", or nullptr for none of them.
const char* special_end(const char* at, const char* last) {
    if (starts_with_word(at, last, "infinity")) return at + 8;
    if (starts_with_word(at, last, "inf")) return at + 3;
    if (!starts_with_word(at, last, "nan")) return nullptr;
    at += 3;
    if (at == last || *at != '(') return at;
    const char* close = at + 1;
    while (close != last && is_nan_payload_char(*close)) ++close;
    return close != last && *close == ')' ? close + 1 : at;
}

template <typename T>
std::from_chars_result read(const char* first, const char* last, T& value,
                            std::chars_format format) {
    const char* at = first;
    const bool negative = at != last && *at == '-';
    if (negative) ++at;
    if (const char* end = special_end(at, last)) {
        const T magnitude = *at == 'i' || *at == 'I' ? std::numeric_limits<T>::infinity()
                                                     : std::numeric_limits<T>::quiet_NaN();
        value = negative ? -magnitude : magnitude;
        return {end, std::errc{}};
    }

    const bool exponent_allowed = (format & std::chars_format::scientific) != std::chars_format{};
    const bool exponent_required = format == std::chars_format::scientific;
    const char* const digits_begin = at;
    bool any_digit = false;
    bool nonzero = false;
    bool point = false;
    for (; at != last; ++at) {
        if (*at == '.' && !point) {
            point = true;
        } else if (is_digit(*at)) {
            any_digit = true;
            nonzero = nonzero || *at != '0';
        } else {
            break;
        }
    }
    if (!any_digit) return {first, std::errc::invalid_argument};
    const char* end = at;
    if (exponent_allowed && at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent != last && is_digit(*exponent)) {
            while (exponent != last && is_digit(*exponent)) ++exponent;
            end = exponent;
        }
    }
    if (exponent_required && end == at) return {first, std::errc::invalid_argument};

    // strtod wants its text terminated.
    std::string text = negative ? "-" : "";
    text.append(digits_begin, end);
    const T result = read_back<T>(text.c_str());
    if (std::isinf(result) || (result == 0 && nonzero)) {
        return {end, std::errc::result_out_of_range};
    }
    value = result;
    return {end, std::errc{}};
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format) {
    return write(first, last, value, format);
}
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format) {
    return write(first, last, value, format);
}
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format) {
    return read(first, last, value, format);
}
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format) {
    return read(first, last, value, format);
}

}  // namespace portable

// The feature test says the standard library converts floating-point numbers both ways.
#if defined(__cpp_lib_to_chars)
namespace chosen = std;
#else
namespace chosen = portable;
#endif

std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format) {
    return chosen::to_chars(first, last, value, format);
}
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format) {
    return chosen::to_chars(first, last, value, format);
}
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format) {
    return chosen::from_chars(first, last, value, format);
}
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format) {
    return chosen::from_chars(first, last, value, format);
}

}  // namespace kib
