// The names of F12's screenshots in the current folder: kib-0001.png, kib-0002.png, ... up
// to kib-9999.png, the first free one taken.
#pragma once

#include <string>
#include <string_view>

namespace kib {

inline constexpr int last_screenshot_number = 9999;

// "kib-0001.png" for 1.
std::string screenshot_name(int number);

// Whether a file name is one screenshot_name gives for a number from 1 to the last.
bool is_screenshot_name(std::string_view name);

}  // namespace kib
