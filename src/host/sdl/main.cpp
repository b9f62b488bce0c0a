// kib: the game in a window, or headless under an input script.
#include <SDL_hints.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_menu.hpp"
#include "host/host_system.hpp"
#include "host/key_map.hpp"
#include "host/messages.hpp"
#include "host/program.hpp"
#include "host/sdl/sdl_host.hpp"
#include "host/settings.hpp"
#include "host/settings_edit.hpp"
#include "host/window_state.hpp"

namespace kib {
namespace {

// A state file or settings file that cannot be used costs only what it would keep.
void tell(const std::string& line) {
    print_line(stderr, "kib: " + one_line(line));
}

// The window opens as the program's own state file says the last run left it, and tells
// that file of its changes: the settings file is the player's, never rewritten for it.
RememberedWindow last_window(const Options& options) {
    RememberedWindow window;
    const std::filesystem::path state = default_state_path();
    window.last = remembered_window(state, options.config, tell);
    if (!state.empty()) {
        window.remember = [state](const WindowSettings& settings) {
            remember_window(state, settings, tell);
        };
    }
    return window;
}

// What the menu changes goes into the settings file in place: the value on its key's
// line, every other byte of the file kept.
SettingsWriter menu_settings_writer(const Options& options) {
    SettingsWriter writer;
    if (!options.config) return writer;
    const std::filesystem::path file = *options.config;
    writer.setting = [file](std::string_view key, std::string_view value_text) {
        set_setting_in_place(file, key, value_text);
    };
    writer.keys = [file](std::string_view game_key, const std::vector<std::string>& key_names) {
        if (key_names.empty()) {
            set_key_binding_in_place(file, game_key, std::nullopt);
            return;
        }
        // One key's name, or a list of them.
        std::string value;
        for (const std::string& name : key_names) {
            value += (value.empty() ? "" : ", ") + toml_string_text(name);
        }
        if (key_names.size() > 1) value = "[" + value + "]";
        set_key_binding_in_place(file, game_key, value);
    };
    return writer;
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
        return std::make_unique<kib::SdlHost>(options, kib::last_window(options),
                                              kib::menu_settings_writer(options));
    };
    window.show_fatal = kib::show_fatal;
    return kib::run_main(argc, argv, window);
}
