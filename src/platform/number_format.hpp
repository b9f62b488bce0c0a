// Text formats shared by the screen and the high-score file: the figure a number prints
// as, and the print_formatted templates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kib {

// One value for a print_formatted field: a number for '#' fields, a text for '\ \' fields.
// The conversions are implicit on purpose, so a call lists its values as {score, name}.
struct FormatValue {
    std::optional<float> number;
    std::string text;
    FormatValue(float n) : number(n) {}
    FormatValue(int n) : number(static_cast<float>(n)) {}
    FormatValue(std::string s) : text(std::move(s)) {}
    FormatValue(const char* s) : text(s) {}
};

// A blank (or '-'), the digits, one trailing blank: " 250 ".
std::string format_number(float value);
// A print_formatted template applied to values: '#' runs are right-aligned numeric
// fields ('%' and the full number when too wide), '\  \' are left-aligned text fields.
std::string format_using(std::string_view format, const std::vector<FormatValue>& values);

}  // namespace kib
