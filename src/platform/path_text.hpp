// Paths and the program's text. Text is UTF-8 on every system; a path is made from it,
// and written into messages, through the standard library's UTF-8 forms, which give the
// system's own names on Windows (UTF-16) as on POSIX systems (the bytes themselves).
// A plain std::string would go through the C library's locale on Windows instead, which
// takes each byte for a character.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kib {

inline std::string text_of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

inline std::filesystem::path path_of(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace kib
