// Floating-point <charconv> for the browser build, whose standard library (libc++ 13)
// has the integer conversions only. The build forces this header into every file with
// `-include`, so the options, the input script and the recorder compile unchanged; with
// any other standard library it adds nothing to namespace std.
//
// The text written is libstdc++'s, character for character, because recordings and
// traces must come out the same in every build: the shortest digits that read back as
// the same value (the nearest such when several are as short), whole numbers in fixed
// notation written out exactly, "inf", "nan", hexadecimal as "1.8p+1". The C library's
// correctly rounded printf and strtod do the arithmetic. Reading takes what
// std::from_chars takes: an optional '-' but no '+', no leading blanks, "inf",
// "infinity", "nan" and "nan(...)" in any case; a value too large for the type, or a
// nonzero one that reads as zero, is result_out_of_range and leaves the target as it was.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace kib::charconv_compat {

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
inline Decimal split_scientific(const char* text) {
    Decimal decimal{};
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (*at != '.') decimal.digits[decimal.count++] = *at;
    }
    decimal.exponent = std::atoi(at + 1);
    return decimal;
}

// "d.ddde+XX" again, as printf and strtod write and read it.
inline void write_scientific(const Decimal& decimal, char* text) {
    char* out = text;
    *out++ = decimal.digits[0];
    if (decimal.count > 1) {
        *out++ = '.';
        for (int i = 1; i < decimal.count; ++i) *out++ = decimal.digits[i];
    }
    std::snprintf(out, 16, "e%+03d", decimal.exponent);
}

// The next decimal up with as many digits: 9.99 becomes 1.00 one power of ten higher.
inline Decimal next_up(Decimal decimal) {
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

inline int scientific_length(const Decimal& decimal) {
    const int exponent_digits = std::abs(decimal.exponent) >= 100 ? 3 : 2;
    return decimal.count + (decimal.count > 1 ? 1 : 0) + 2 + exponent_digits;
}

inline int fixed_length(const Decimal& decimal) {
    if (decimal.exponent < 0) return 1 + -decimal.exponent + decimal.count;
    const int whole = decimal.exponent + 1;
    return decimal.count > whole ? decimal.count + 1 : whole;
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

// Hexadecimal without "0x": "1.8p+1"; a subnormal keeps its leading 0 and the least
// exponent.
template <typename T>
std::string hex_text(T magnitude) {
    using Bits = std::conditional_t<std::is_same_v<T, float>, std::uint32_t, std::uint64_t>;
    constexpr int fraction_bits = std::numeric_limits<T>::digits - 1;
    constexpr int hex_digits = (fraction_bits + 3) / 4;
    constexpr int bias = std::numeric_limits<T>::max_exponent - 1;
    Bits bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>(bits >> fraction_bits);
    const Bits fraction = (bits & ((Bits{1} << fraction_bits) - 1))
                          << (hex_digits * 4 - fraction_bits);
    std::string out(1, biased == 0 ? '0' : '1');
    const int exponent = biased != 0 ? biased - bias : fraction == 0 ? 0 : 1 - bias;
    int shown = hex_digits;
    while (shown > 0 && ((fraction >> ((hex_digits - shown) * 4)) & 0xF) == 0) --shown;
    if (shown > 0) out += '.';
    for (int i = 0; i < shown; ++i) {
        out += "0123456789abcdef"[(fraction >> ((hex_digits - 1 - i) * 4)) & 0xF];
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "p%+d", exponent);
    return out + tail;
}

// plain: std::to_chars without a format (the shorter of fixed and scientific).
template <typename T>
std::to_chars_result to_chars(char* first, char* last, T value, std::chars_format format,
                              bool plain) {
    std::string text = std::signbit(value) ? "-" : "";
    const T magnitude = std::fabs(value);
    if (std::isnan(value) || std::isinf(value)) {
        text += std::isnan(value) ? "nan" : "inf";
    } else if (!plain && format == std::chars_format::hex) {
        text += hex_text(magnitude);
    } else {
        const Decimal decimal = shortest_decimal(magnitude);
        bool fixed = format == std::chars_format::fixed;
        if (plain) {
            fixed = fixed_length(decimal) <= scientific_length(decimal);
        } else if (format == std::chars_format::general) {
            fixed = decimal.exponent >= -4 && decimal.exponent < 6;
        }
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

inline bool is_digit(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

inline bool starts_with_word(const char* at, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++at) {
        if (at == last) return false;
        const char lower = *at >= 'A' && *at <= 'Z' ? static_cast<char>(*at - 'A' + 'a') : *at;
        if (lower != *word) return false;
    }
    return true;
}

// The end of "inf", "infinity", "nan" or "nan(chars)", or nullptr for none of them.
inline const char* special_end(const char* at, const char* last) {
    if (starts_with_word(at, last, "infinity")) return at + 8;
    if (starts_with_word(at, last, "inf")) return at + 3;
    if (!starts_with_word(at, last, "nan")) return nullptr;
    at += 3;
    if (at == last || *at != '(') return at;
    const char* close = at + 1;
    while (close != last && (is_digit(*close, true) || (*close >= 'g' && *close <= 'z') ||
                             (*close >= 'G' && *close <= 'Z') || *close == '_')) {
        ++close;
    }
    return close != last && *close == ')' ? close + 1 : at;
}

template <typename T>
std::from_chars_result from_chars(const char* first, const char* last, T& value,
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

    const bool hex = format == std::chars_format::hex;
    const bool exponent_allowed =
        hex || (format & std::chars_format::scientific) != std::chars_format{};
    const bool exponent_required = !hex && format == std::chars_format::scientific;
    const char* const digits_begin = at;
    bool any_digit = false;
    bool nonzero = false;
    bool point = false;
    for (; at != last; ++at) {
        if (*at == '.' && !point) {
            point = true;
        } else if (is_digit(*at, hex)) {
            any_digit = true;
            nonzero = nonzero || *at != '0';
        } else {
            break;
        }
    }
    if (!any_digit) return {first, std::errc::invalid_argument};
    const char* end = at;
    const char mark = hex ? 'p' : 'e';
    if (exponent_allowed && at != last && (*at == mark || *at == mark - 'a' + 'A')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent != last && is_digit(*exponent, false)) {
            while (exponent != last && is_digit(*exponent, false)) ++exponent;
            end = exponent;
        }
    }
    if (exponent_required && end == at) return {first, std::errc::invalid_argument};

    // strtod wants its text terminated, and "0x" before hexadecimal digits.
    std::string text = negative ? "-" : "";
    if (hex) text += "0x";
    text.append(digits_begin, end);
    const T result = read_back<T>(text.c_str());
    if (std::isinf(result) || (result == 0 && nonzero)) {
        return {end, std::errc::result_out_of_range};
    }
    value = result;
    return {end, std::errc{}};
}

}  // namespace kib::charconv_compat

// libc++ writes floating-point numbers from version 14 on.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return kib::charconv_compat::to_chars(first, last, value, chars_format::general, true);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return kib::charconv_compat::to_chars(first, last, value, chars_format::general, true);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return kib::charconv_compat::to_chars(first, last, value, format, false);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return kib::charconv_compat::to_chars(first, last, value, format, false);
}
}  // namespace std
#endif

// libc++ reads floating-point numbers from version 20 on.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return kib::charconv_compat::from_chars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return kib::charconv_compat::from_chars(first, last, value, format);
}
}  // namespace std
#endif
