// The number formats of the screen and the high-score file: the figure a number prints
// as, and the print_formatted templates.
#include "platform/number_format.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/video_internals.hpp"

namespace kib {

using namespace video_internals;

namespace {

// The decimal digits of a value as the machine prints them: whole numbers below ten
// million in full, others with seven significant digits, no leading zero before a point.
std::string unsigned_digits(float magnitude) {
    if (magnitude == std::floor(magnitude) && magnitude < 1e7F) {
        return std::to_string(static_cast<long>(magnitude));
    }
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.7G", static_cast<double>(magnitude));
    std::string digits(buffer.data());
    if (digits.starts_with("0.")) digits.erase(0, 1);
    return digits;
}

// A numeric field of a print_formatted template: the value rounded to a whole number
// (halves away from zero), right-aligned; "%" and the whole figure when it is too wide.
std::string numeric_field(float value, std::size_t width) {
    const double rounded = std::round(static_cast<double>(value));
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.0f", rounded == 0 ? 0.0 : rounded);
    std::string figure(buffer.data());
    if (figure.size() > width) return "%" + figure;
    return std::string(width - figure.size(), ' ') + figure;
}

std::string text_field(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

// The length of the "\   \" text field starting at format[start], or 0 when the
// backslash there opens no field.
std::size_t text_field_width(std::string_view format, std::size_t start) {
    std::size_t end = start + 1;
    while (end < format.size() && format[end] == ' ') ++end;
    if (end >= format.size() || format[end] != '\\') return 0;
    return end - start + 1;
}

}  // namespace

std::string format_number(float value) {
    std::string text(1, value < 0 ? '-' : ' ');
    text += unsigned_digits(std::fabs(value));
    text += ' ';
    return text;
}

std::string format_using(std::string_view format, const std::vector<FormatValue>& values) {
    std::string out;
    std::size_t next_value = 0;
    auto take_value = [&](std::size_t position) -> const FormatValue& {
        if (next_value >= values.size()) {
            quoted_call_fault("print_formatted", format,
                              "no value for the field at position " + std::to_string(position + 1));
        }
        return values[next_value++];
    };
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] == '#') {
            std::size_t width = 0;
            while (i + width < format.size() && format[i + width] == '#') ++width;
            const FormatValue& value = take_value(i);
            if (!value.number)
                quoted_call_fault("print_formatted", format, "text for a number field");
            out += numeric_field(*value.number, width);
            i += width;
        } else if (std::size_t width = format[i] == '\\' ? text_field_width(format, i) : 0;
                   width != 0) {
            const FormatValue& value = take_value(i);
            if (value.number)
                quoted_call_fault("print_formatted", format, "a number for a text field");
            out += text_field(value.text, width);
            i += width;
        } else {
            out += format[i++];
        }
    }
    if (next_value != values.size()) {
        quoted_call_fault("print_formatted", format, "more values than fields");
    }
    return out;
}

}  // namespace kib
