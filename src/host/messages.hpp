// Messages to the player on standard error are one line each.
#pragma once

#include <algorithm>
#include <string>

namespace kib {

// The text with its line ends made blanks, so that it prints as one line.
inline std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace kib
