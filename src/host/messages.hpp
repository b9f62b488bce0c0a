// Messages to the player on standard error are one line each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kib {

// The text with its line ends made blanks, so that it prints as one line.
inline std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// Text for the player on out (standard output or standard error), written at once. The
// program writes with C's stdio, never the C++ streams: those would set up the locale
// machinery at start, some 450 KiB of the library's pages, for a few lines of text.
inline void print_text(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

inline void print_line(std::FILE* out, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out);
    print_text(out, "\n");
}

// The most of a bad text from outside (a script's word, a command-line value) a message
// quotes.
inline constexpr std::size_t longest_excerpt = 40;

// A text from outside as a message shows it: a backslash, control bytes and bytes above
// 126 written as \\ and \xNN, so that a NUL neither cuts the message short nor reaches
// the terminal, and an escape sequence never acts on it.
inline std::string escaped(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string shown;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (code < 32 || code > 126) {
            shown += "\\x";
            shown += hex[code >> 4];
            shown += hex[code & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

// A file's path as a message shows it: escaped, but for its backslashes, which are
// Windows' folder separators.
inline std::string shown_path(const std::string& path_text) {
    std::string shown;
    std::size_t from = 0;
    for (std::size_t slash; (slash = path_text.find('\\', from)) != std::string::npos;
         from = slash + 1) {
        shown += escaped(std::string_view(path_text).substr(from, slash - from)) + "\\";
    }
    return shown + escaped(std::string_view(path_text).substr(from));
}

// A text from outside quoted for a message: 'text', escaped, at most longest_excerpt
// characters of it (then "...'" and its size). So a huge value makes a short line.
inline std::string quoted_excerpt(std::string_view text) {
    const std::string quoted = "'" + escaped(text.substr(0, longest_excerpt));
    if (text.size() <= longest_excerpt) return quoted + "'";
    return quoted + "...' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace kib
