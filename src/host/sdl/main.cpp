// kib: the game in a window, or headless under an input script.
#include <SDL_hints.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_menu.hpp"
#include "host/key_map.hpp"
#include "host/messages.hpp"
#include "host/program.hpp"
#include "host/sdl/sdl_host.hpp"
#include "host/settings.hpp"

namespace kib {
namespace {

// The window's size and full screen go into the settings file, the rest of it kept as
// it is. A file that cannot be read or written now only costs the remembering.
void remember_window(const std::filesystem::path& file, const WindowSettings& window) {
    try {
        Settings settings = read_settings(file).value_or(Settings{});
        if (window.width) settings.window.width = window.width;
        if (window.height) settings.window.height = window.height;
        if (window.fullscreen) settings.window.fullscreen = window.fullscreen;
        write_settings(file, settings);
    } catch (const std::exception& e) {
        print_line(stderr, "kib: the window's size is not remembered: " + one_line(e.what()));
    }
}

// The window opens as the settings file says the last run left it, and tells the file
// of its changes.
RememberedWindow remembered_window(const Options& options) {
    RememberedWindow window;
    if (!options.config) return window;
    const std::filesystem::path file = *options.config;
    try {
        if (const std::optional<Settings> settings = read_settings(file)) {
            window.last = settings->window;
        }
    } catch (const SettingsError&) {
        // Read once already: a file changed since is left for the next start.
    }
    window.remember = [file](const WindowSettings& settings) { remember_window(file, settings); };
    return window;
}

// What the menu changes goes into the settings file the way the window's size does: the
// file read, the one setting changed, and the file written back whole.
void change_settings(const std::filesystem::path& file,
                     const std::function<void(Settings&)>& change) {
    Settings settings = read_settings(file).value_or(Settings{});
    change(settings);
    write_settings(file, settings);
}

SettingsWriter menu_settings_writer(const Options& options) {
    SettingsWriter writer;
    if (!options.config) return writer;
    const std::filesystem::path file = *options.config;
    writer.setting = [file](std::string_view key, std::string_view value_text) {
        // The value by the settings file's own rules, as a file of that one line.
        const Settings one =
            parse_settings(std::string(key) + " = " + std::string(value_text), file);
        change_settings(file, [&](Settings& settings) {
            if (one.volume) settings.volume = one.volume;
            if (one.mute) settings.mute = one.mute;
            if (one.picture) settings.picture = one.picture;
            if (one.no_flash) settings.no_flash = one.no_flash;
            if (one.pause_on_focus_loss) settings.pause_on_focus_loss = one.pause_on_focus_loss;
        });
    };
    writer.keys = [file](std::string_view game_key, const std::vector<std::string>& key_names) {
        const std::optional<HostKey> key = bindable_key_named(game_key);
        if (!key) return;
        change_settings(file, [&](Settings& settings) {
            std::erase_if(settings.keys, [&](const KeyBinding& b) { return b.game_key == *key; });
            for (const std::string& name : key_names) settings.keys.push_back({*key, name, {}});
        });
    };
    return writer;
}

// A run started from the desktop entry (whose launcher sets KIB_DESKTOP=1), with no
// terminal to see the line that ended it, shows that line in a message box too. Nothing
// else gets a box: it waits for a click, and scripts that run the program must never wait
// on one.
bool started_from_the_desktop() {
    const char* desktop = std::getenv("KIB_DESKTOP");
    return desktop != nullptr && std::string_view(desktop) == "1";
}

void show_fatal(const std::string& line) {
    if (started_from_the_desktop() && !standard_error_is_a_terminal()) show_fatal_message(line);
}

}  // namespace
}  // namespace kib

int main(int argc, char** argv) {
    // SIGTERM, SIGINT and SIGHUP are the program's own (host/stop_signals.hpp): SDL is not
    // to turn them into a quit event, nor to take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    kib::HostEntry window;
    window.open_window = [](const kib::Options& options) -> std::unique_ptr<kib::WindowHost> {
        return std::make_unique<kib::SdlHost>(options, kib::remembered_window(options),
                                              kib::menu_settings_writer(options));
    };
    window.show_fatal = kib::show_fatal;
    return kib::run_main(argc, argv, window);
}
