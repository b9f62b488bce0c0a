// TOML read with toml++, kept from the parser's known faults and with its syntax errors in
// plain words. For the host's .cpp files that use toml++ themselves.
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <string_view>

namespace kib {

// The table in a file's text; file names it in messages. Throws SettingsError
// "FILE:LINE:COLUMN: what is wrong" for a syntax error.
toml::table read_toml(std::string_view text, const std::filesystem::path& file);

}  // namespace kib
