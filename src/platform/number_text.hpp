// Floating-point numbers as text and back, for the recordings, the traces, the input
// scripts and the command line. Their text must come out the same in every build, so it
// is the standard library's <charconv> where that has the floating-point conversions,
// and the portable versions below, which write and read the same text character for
// character, where it has not (the browser build's libc++ has the integer ones only).
// Whole numbers go through std::to_chars and std::from_chars directly.
//
// Writing gives the shortest digits that read back as the same value (the nearest such
// when several are as short) in fixed, scientific or general notation (not hex); a whole
// value in fixed notation is written out exactly; infinities and NaNs are "inf", "-inf"
// and "nan". Reading takes an optional '-' but no '+', no leading blanks, digits with an
// optional point and, unless the format is fixed, an exponent; "inf", "infinity", "nan"
// and "nan(...)" in any case. A value too large for the type, or a nonzero one that reads
// as zero, is result_out_of_range and leaves the target as it was.
#pragma once

#include <charconv>

namespace kib {

std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format);
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format = std::chars_format::general);
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);

// The conversions written with the C library alone (its correctly rounded printf and
// strtod do the arithmetic); the functions above use them where the standard library
// has none, and the tests hold them against the standard library where it has.
namespace portable {
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format);
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format = std::chars_format::general);
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);
}  // namespace portable

}  // namespace kib
