// The state file is small TOML the program writes itself, read back with the settings'
// own reader and rules.
#include "host/window_state.hpp"

#include <system_error>

#include "platform/disk_file.hpp"
#include "platform/fault.hpp"

namespace kib {

namespace {

bool holds_something(const WindowSettings& window) {
    return window != WindowSettings{};
}

// The parts of `news` that are set, over `window`.
WindowSettings merged(WindowSettings window, const WindowSettings& news) {
    if (news.width) window.width = news.width;
    if (news.height) window.height = news.height;
    if (news.fullscreen) window.fullscreen = news.fullscreen;
    return window;
}

// The state file's window; one that cannot be read is told and read as none.
WindowSettings state_file_window(const std::filesystem::path& file, const TellTrouble& tell) {
    try {
        return read_window_state(file).value_or(WindowSettings{});
    } catch (const SettingsError& e) {
        tell("the window's remembered size is not used: " + std::string(e.what()));
        return {};
    }
}

// The [window] table of the settings file. The file was read at start already: one that
// has changed since and cannot be read now is left for the next start.
WindowSettings settings_file_window(const std::optional<std::filesystem::path>& file) {
    if (!file) return {};
    try {
        const std::optional<Settings> settings = read_settings(*file);
        return settings ? settings->window : WindowSettings{};
    } catch (const SettingsError&) {
        return {};
    }
}

void write_or_tell(const std::filesystem::path& file, const WindowSettings& window,
                   const TellTrouble& tell) {
    try {
        write_window_state(file, window);
    } catch (const FileError& e) {
        tell("the window's size is not remembered: " + std::string(e.what()));
    }
}

}  // namespace

std::string window_state_text(const WindowSettings& window) {
    std::string text =
        "# The game's window as it was left. The game writes this file itself; the player's\n"
        "# settings are in settings.toml.\n"
        "[window]\n";
    if (window.width) text += "width = " + std::to_string(*window.width) + "\n";
    if (window.height) text += "height = " + std::to_string(*window.height) + "\n";
    if (window.fullscreen)
        text += *window.fullscreen ? "fullscreen = true\n" : "fullscreen = false\n";
    return text;
}

std::optional<WindowSettings> read_window_state(const std::filesystem::path& file) {
    const std::optional<std::string> text = read_settings_text(file, window_state_size_bound);
    if (!text) return std::nullopt;
    return parse_window_state(*text, file);
}

void write_window_state(const std::filesystem::path& file, const WindowSettings& window) {
    write_settings_text(file, window_state_text(window));
}

WindowSettings remembered_window(const std::filesystem::path& state_file,
                                 const std::optional<std::filesystem::path>& settings_file,
                                 const TellTrouble& tell) {
    if (!state_file.empty()) {
        remove_stale_temporaries(state_file);
        const WindowSettings remembered = state_file_window(state_file, tell);
        if (holds_something(remembered)) return remembered;
    }
    const WindowSettings earlier = settings_file_window(settings_file);
    if (!state_file.empty() && holds_something(earlier)) write_or_tell(state_file, earlier, tell);
    return earlier;
}

void remember_window(const std::filesystem::path& state_file, const WindowSettings& window,
                     const TellTrouble& tell) {
    const WindowSettings remembered = state_file_window(state_file, [](const std::string&) {
        // Told at start already; the file is written over now.
    });
    write_or_tell(state_file, merged(remembered, window), tell);
}

}  // namespace kib
