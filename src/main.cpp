// kib: the game in a window (the SDL host) or in a browser page (the web host), or
// headless under an input script. A build without either runs headless only.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_system.hpp"
#include "host/messages.hpp"
#include "host/options.hpp"
#include "host/recorder.hpp"
#include "host/runner.hpp"
#include "host/script.hpp"
#include "host/settings.hpp"
#include "model/game.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/machine.hpp"
#include "platform/path_text.hpp"
#if defined(KIB_WITH_SDL)
#include "host/sdl/sdl_host.hpp"
#elif defined(KIB_WITH_WEB)
#include "host/web/web_host.hpp"
#endif

#ifndef KIB_VERSION
#define KIB_VERSION "unknown"
#endif

namespace kib {
namespace {

// An output file, opened (and emptied) before anything runs so that a bad path is
// reported at once.
std::optional<std::ofstream> open_output(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    errno = 0;
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (!out) {
        const char* reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
        throw FileError("cannot write " + text_of(*path) + ": " + reason);
    }
    return out;
}

void close_output(std::optional<std::ofstream>& out,
                  const std::optional<std::filesystem::path>& path) {
    if (!out) return;
    out->close();
    if (!*out) throw FileError("cannot write " + text_of(*path) + ": the write failed");
}

#if defined(KIB_WITH_SDL)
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

using WindowHost = SdlHost;
// A headless run has no window.
constexpr bool headless_runs_shown = false;

SdlHostOptions host_options(const Options& options) {
    SdlHostOptions host;
    host.scale = options.scale;
    host.fullscreen = options.fullscreen;
    host.picture = options.picture;
    host.mute = options.mute;
    host.speed = options.speed;
    host.volume = options.volume;
    host.pause_on_focus_loss = options.pause_on_focus_loss;
    host.key_bindings = options.key_bindings;
    host.controller_mappings = options.controller_mappings;
    if (options.config) {
        const std::filesystem::path file = *options.config;
        try {
            if (const std::optional<Settings> settings = read_settings(file)) {
                host.window = settings->window;
            }
        } catch (const SettingsError&) {
            // Read once already: a file changed since is left for the next start.
        }
        host.remember_window = [file](const WindowSettings& window) {
            remember_window(file, window);
        };
    }
    return host;
}
#elif defined(KIB_WITH_WEB)
using WindowHost = WebHost;
// The page shows a headless run too, and stays responsive meanwhile.
constexpr bool headless_runs_shown = true;

WebHostOptions host_options(const Options& options) {
    WebHostOptions host;
    host.aspect = !options.no_aspect;
    host.mute = options.mute;
    host.speed = options.speed;
    host.volume = options.volume;
    host.headless = options.headless;
    return host;
}
#endif

int run_program(const Options& options) {
    // Before the script is read, which takes a while for a long one. The window host hears
    // these from SDL as the window being closed.
    if (options.headless) end_runs_on_signals();
    ScriptEvents script;
    if (options.play) script = load_script(*options.play);

    // The state file replaces what was there once it is written in full, at the end.
    if (options.state) check_replaceable(*options.state);
    auto trace = open_output(options.trace);
    auto record = open_output(options.record);
    std::optional<Recorder> recorder;
    if (record) recorder.emplace(*record, text_of(*options.record));

    Machine machine;
    Game game(machine);
    game.options.no_flash = options.no_flash;
    game.options.hiscore_path = options.hiscores;

    RunnerSetup setup;
    setup.headless = options.headless;
    if (options.play) setup.script_file = text_of(*options.play);
    setup.trace = trace ? &*trace : nullptr;
    if (options.trace) setup.trace_file = text_of(*options.trace);
    setup.recorder = recorder ? &*recorder : nullptr;
    bool has_script = !script.empty();
    setup.script = std::move(script);

#if defined(KIB_WITH_SDL) || defined(KIB_WITH_WEB)
    std::unique_ptr<WindowHost> host;
    if (!options.headless || headless_runs_shown) {
        host = std::make_unique<WindowHost>(host_options(options));
        host->attach(machine);
        if (recorder) host->set_input_listener(&*recorder);
        // The player takes over once the script has played.
        host->set_input_enabled(!has_script);
        WindowHost& window = *host;
#if defined(KIB_WITH_SDL)
        setup.waiting_point = [&window](Machine& m, CheckPoint where) {
            window.waiting_point(m, where);
        };
        setup.screen_shown = [&window](const std::string& screen) { window.screen_shown(screen); };
        setup.trouble_shown = [&window](const std::string& what) { window.notice(what); };
#else
        setup.waiting_point = [&window](Machine& m, CheckPoint) { window.waiting_point(m); };
#endif
        setup.script_done = [&window] { window.set_input_enabled(true); };
    }
#else
    (void)has_script;
#endif

    Runner runner(game, std::move(setup));
    runner.run();
    if (options.state) {
        std::ostringstream state;
        runner.write_state(state);
        replace_file(*options.state, state.str());
    }
    close_output(trace, options.trace);
    close_output(record, options.record);
    if (runner.script_stuck()) throw ScriptStuck(*runner.script_stuck());
    const int signal = signal_that_ended_the_run();
    return signal != 0 ? 128 + signal : 0;
}

// One line on standard error; a window run started from the desktop (the desktop entry,
// Explorer), with no terminal or console to see it, shows it in a message box too.
// Nothing else gets a box: it waits for a click, and scripts that run the program must
// never wait on one.
int fail(const std::string& line, int status, bool windowed) {
    print_line(stderr, line);
#if defined(KIB_WITH_SDL)
    if (windowed && messages_need_a_box()) {
        show_fatal_message(line);
    }
#else
    (void)windowed;
#endif
    return status;
}

int main_with_messages(int argc, char** argv) {
    start_on_this_system();
    const std::vector<std::string> words = program_arguments(argc, argv);
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    const bool windowed = std::find(args.begin(), args.end(), "--headless") == args.end();
    try {
        Options options;
        try {
            options = load_options(args, default_settings_path());
        } catch (const UsageError& e) {
            return fail(usage_error_line(e), 2, windowed);
        }
        if (options.help) {
            print_text(stdout, usage_text());
            return 0;
        }
        if (options.version) {
            print_line(stdout, "kib " KIB_VERSION);
            return 0;
        }
#if !defined(KIB_WITH_SDL) && !defined(KIB_WITH_WEB)
        if (!options.headless) {
            print_line(stderr, "kib: this build has no window: run with --headless");
            return 2;
        }
#endif
        return run_program(options);
    } catch (const ScriptError& e) {
        return fail("kib: " + one_line(e.what()), 2, windowed);
    } catch (const SettingsError& e) {
        return fail("kib: " + one_line(e.what()), 2, windowed);
    } catch (const ScriptStuck& e) {
        // The run has ended with its trace and state complete.
        return fail("kib: " + one_line(e.what()), 3, windowed);
    } catch (const std::exception& e) {
        // Files, the display, a machine service asked the impossible: one line, status 1.
        return fail("kib: " + one_line(e.what()), 1, windowed);
    } catch (...) {
        return fail("kib: stopped by an unknown fault", 1, windowed);
    }
}

}  // namespace
}  // namespace kib

int main(int argc, char** argv) {
    return kib::main_with_messages(argc, argv);
}
