// The settings file (settings.toml): the options that make sense as settings, read at
// start and overridden by the command line. The program never writes it whole: the
// window's size lives in a state file of its own (host/window_state.hpp), and a change of
// one setting is written in place (host/settings_edit.hpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.hpp"

namespace kib {

// A settings file the program cannot run with (exit status 2): one line naming the file,
// the line and the key, "settings.toml:3: volume: must be a whole number from 0 to 100",
// or for a syntax error the line and column, "settings.toml:3:10: a string that is never
// closed".
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The window as the window host left it: its size in pixels and whether it was full
// screen (the [window] table of the window's state file, and of a settings file an
// earlier version wrote).
struct WindowSettings {
    std::optional<int> width;
    std::optional<int> height;
    std::optional<bool> fullscreen;
    bool operator==(const WindowSettings&) const = default;
};
inline constexpr WholeNumberRule window_size_rule{1, 16384};

// The most a settings file, and the window's state file, may hold.
inline constexpr std::size_t settings_size_bound = 64 * 1024;
inline constexpr std::size_t window_state_size_bound = 4 * 1024;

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
// TOML syntax error, an unknown key, a value of the wrong type or out of range, a file
// name holding a NUL, and a [keys] table that gives one key two meanings (two game keys,
// or a game key and one the window keeps for itself, such as F11).
Settings parse_settings(std::string_view text, const std::filesystem::path& file);

// The settings in a file, or nothing when it does not exist. Throws SettingsError also
// for a file that cannot be read (a folder, a FIFO, no permission, more than 64 KiB).
std::optional<Settings> read_settings(const std::filesystem::path& file);

// The window in the text of the window's state file: a [window] table and nothing else.
// Throws SettingsError as parse_settings does.
WindowSettings parse_window_state(std::string_view text, const std::filesystem::path& file);

// The text of a settings or state file of at most bound bytes, or nothing when there is
// none. Throws SettingsError naming the file when it cannot be read, is no regular file
// or is larger than the bound.
std::optional<std::string> read_settings_text(const std::filesystem::path& file, std::size_t bound);

// Replaces a settings or state file atomically (replace_file), making its folder first.
// Throws FileError.
void write_settings_text(const std::filesystem::path& file, std::string_view text);

// The settings as options (the command line then goes over them).
void apply_settings(const Settings& settings, Options& options);

// Where the settings file is when --config names none: default_settings_path() in
// host/host_system.hpp, which knows where each system keeps it.

// Where the window's state file is: window.toml in program_state_folder() of
// host/host_system.hpp ($XDG_STATE_HOME/moppler-kib or ~/.local/state/moppler-kib on
// Linux, %LOCALAPPDATA%\moppler-kib on Windows). Empty when the system says nowhere.
std::filesystem::path default_state_path();

// The options the program runs with: those of the settings file (--config FILE, or
// default_file when that exists), with the command line over them; config is set to the
// file used (default_file when --config names none, even if it does not exist yet).
// --help and --version read no file. Throws UsageError (a --config file that does not
// exist, a bad command line) and SettingsError.
Options load_options(const std::vector<std::string_view>& args,
                     const std::filesystem::path& default_file);

}  // namespace kib
