// The settings file (settings.toml): the options that make sense as settings, read at
// start and overridden by the command line, and what the window host remembers.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.hpp"

namespace kib {

// A settings file the program cannot run with (exit status 2): one line naming the file,
// the line and the key, "settings.toml:3: volume: must be a whole number from 0 to 100".
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The window as the window host left it: its size in pixels and whether it was full
// screen (the [window] table).
struct WindowSettings {
    std::optional<int> width;
    std::optional<int> height;
    std::optional<bool> fullscreen;
    bool operator==(const WindowSettings&) const = default;
};
inline constexpr WholeNumberRule window_size_rule{1, 16384};

// Each key is named like its long option without the dashes (no_flash for --no-flash);
// a key the file does not hold is nothing.
struct Settings {
    std::optional<int> scale;
    std::optional<bool> fullscreen;
    std::optional<PictureMode> picture;
    std::optional<int> volume;
    std::optional<bool> mute;
    std::optional<double> speed;
    std::optional<bool> no_flash;
    std::optional<std::filesystem::path> hiscores;
    std::optional<bool> pause_on_focus_loss;
    std::optional<std::filesystem::path> controller_mappings;
    std::vector<KeyBinding> keys;  // the [keys] table, in the file's order
    WindowSettings window;
    bool operator==(const Settings&) const = default;
};

// The settings in a file's text; file names it in messages. Throws SettingsError for a
// TOML syntax error, an unknown key, or a value of the wrong type or out of range.
Settings parse_settings(std::string_view text, const std::filesystem::path& file);

// The settings in a file, or nothing when it does not exist. Throws SettingsError also
// for a file that cannot be read (a folder, no permission, more than 4 KiB).
std::optional<Settings> read_settings(const std::filesystem::path& file);

// The text of a settings file that holds exactly these settings, and nothing
// parse_settings would refuse.
std::string settings_text(const Settings& settings);

// Writes the settings file atomically (a temporary file beside it renamed over it),
// making its folder when there is none. Throws FileError; the old file is then left as
// it was.
void write_settings(const std::filesystem::path& file, const Settings& settings);

// The settings as options (the command line then goes over them).
void apply_settings(const Settings& settings, Options& options);

// Where the settings file is when --config names none: default_settings_path() in
// host/host_system.hpp, which knows where each system keeps it.

// The options the program runs with: those of the settings file (--config FILE, or
// default_file when that exists), with the command line over them; config is set to the
// file used (default_file when --config names none, even if it does not exist yet).
// --help and --version read no file. Throws UsageError (a --config file that does not
// exist, a bad command line) and SettingsError.
Options load_options(const std::vector<std::string_view>& args,
                     const std::filesystem::path& default_file);

}  // namespace kib
