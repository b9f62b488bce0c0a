// kib: the game in a window, or headless under an input script.
#include <SDL_hints.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/host_system.hpp"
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

// A run started from the desktop (the desktop entry, Explorer), with no terminal or
// console to see the line that ended it, shows that line in a message box too. Nothing
// else gets a box: it waits for a click, and scripts that run the program must never wait
// on one.
void show_fatal(const std::string& line) {
    if (messages_need_a_box()) show_fatal_message(line);
}

}  // namespace
}  // namespace kib

int main(int argc, char** argv) {
    // SIGTERM, SIGINT and SIGHUP are the program's own (host/stop_signals.hpp): SDL is not
    // to turn them into a quit event, nor to take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    kib::HostEntry window;
    window.open_window = [](const kib::Options& options) -> std::unique_ptr<kib::WindowHost> {
        return std::make_unique<kib::SdlHost>(options, kib::remembered_window(options));
    };
    window.show_fatal = kib::show_fatal;
    return kib::run_main(argc, argv, window);
}
