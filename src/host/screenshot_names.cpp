// The screenshot names, made and told apart.
#include "host/screenshot_names.hpp"

#include <algorithm>

namespace kib {

namespace {

constexpr std::string_view name_start = "kib-";
constexpr std::string_view name_end = ".png";
constexpr std::size_t number_digits = 4;

}  // namespace

std::string screenshot_name(int number) {
    std::string digits = std::to_string(number);
    if (digits.size() < number_digits) digits.insert(0, number_digits - digits.size(), '0');
    return std::string(name_start) + digits + std::string(name_end);
}

bool is_screenshot_name(std::string_view name) {
    if (name.size() != name_start.size() + number_digits + name_end.size() ||
        !name.starts_with(name_start) || !name.ends_with(name_end)) {
        return false;
    }
    const std::string_view digits = name.substr(name_start.size(), number_digits);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           digits != "0000";
}

}  // namespace kib
