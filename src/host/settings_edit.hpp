// One setting of the settings file changed where it stands, for the window's menu: the
// value on its key's line replaced, or the key added at the end of the top level, every
// other byte of the file kept (comments, order, quotes, blank lines, CR LF line ends, a
// comment after the value). The file is replaced atomically, keeps its mode and owner,
// and a symbolic link to it stays a link, its target written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kib {

// Text in quotes as a TOML value ("a \"quoted\" name"), for hiscores and the key names.
// Whole numbers and true or false are TOML values as they are written.
std::string toml_string_text(std::string_view text);

// The text of a settings file with the top-level setting key (scale, volume, picture ...)
// given value_text, one TOML value (30, true, "integer"): replaced where the file sets it,
// or else added as "key = value" after the top level's last key, before the first
// [table]. Throws SettingsError, naming file, for a text that is no settings file, a value
// that is not one TOML value, or an edit that would make the file one the program refuses
// (an unknown key, a value out of range: the message the file would then get).
std::string with_setting(std::string_view text, const std::filesystem::path& file,
                         std::string_view key, std::string_view value_text);

// The same for a game key's other keys in the [keys] table (game_key: left, right, ...),
// value_text a key's name in quotes or a list of them; nothing removes the game key's
// line. A key that is new goes after the table's last key, or into a [keys] table added
// at the end. A [keys] table written inline (keys = { ... }) is not changed.
std::string with_key_binding(std::string_view text, const std::filesystem::path& file,
                             std::string_view game_key, std::optional<std::string_view> value_text);

// with_setting and with_key_binding on the file itself, written only when it changes;
// a file that does not exist is made, with its folder. Throws SettingsError as they do,
// and FileError when the file cannot be written (the old one is then left untouched).
void set_setting_in_place(const std::filesystem::path& file, std::string_view key,
                          std::string_view value_text);
void set_key_binding_in_place(const std::filesystem::path& file, std::string_view game_key,
                              std::optional<std::string_view> value_text);

}  // namespace kib
