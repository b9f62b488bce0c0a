// kib: the game in a window (the SDL host) or in a browser page (the web host), or
// headless under an input script. A build without either runs headless only.
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.hpp"
#include "host/messages.hpp"
#include "host/options.hpp"
#include "host/recorder.hpp"
#include "host/runner.hpp"
#include "host/script.hpp"
#include "host/settings.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/machine.hpp"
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
        throw FileError("cannot write " + path->string() + ": " + reason);
    }
    return out;
}

void close_output(std::optional<std::ofstream>& out,
                  const std::optional<std::filesystem::path>& path) {
    if (!out) return;
    out->close();
    if (!*out) throw FileError("cannot write " + path->string() + ": the write failed");
}

#if defined(KIB_WITH_SDL)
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
    if (record) recorder.emplace(*record);

    Machine machine;
    Game game(machine);
    game.options.no_flash = options.no_flash;
    game.options.hiscore_path = options.hiscores;

    RunnerSetup setup;
    setup.headless = options.headless;
    if (options.play) setup.script_file = options.play->string();
    setup.trace = trace ? &*trace : nullptr;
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
        setup.waiting_point = [&window](Machine& m) { window.waiting_point(m); };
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

int main_with_messages(int argc, char** argv) {
    try {
        std::vector<std::string_view> args(argv + 1, argv + argc);
        Options options;
        try {
            options = load_options(args, default_settings_path());
        } catch (const UsageError& e) {
            std::cerr << usage_error_line(e) << "\n";
            return 2;
        }
        if (options.help) {
            std::cout << usage_text();
            return 0;
        }
        if (options.version) {
            std::cout << "kib " << KIB_VERSION << "\n";
            return 0;
        }
#if !defined(KIB_WITH_SDL) && !defined(KIB_WITH_WEB)
        if (!options.headless) {
            std::cerr << "kib: this build has no window: run with --headless\n";
            return 2;
        }
#endif
        return run_program(options);
    } catch (const ScriptError& e) {
        std::cerr << "kib: " << one_line(e.what()) << "\n";
        return 2;
    } catch (const SettingsError& e) {
        std::cerr << "kib: " << one_line(e.what()) << "\n";
        return 2;
    } catch (const ScriptStuck& e) {
        // The run has ended with its trace and state complete.
        std::cerr << "kib: " << one_line(e.what()) << "\n";
        return 3;
    } catch (const std::exception& e) {
        // Files, the display, a machine service asked the impossible: one line, status 1.
        std::cerr << "kib: " << one_line(e.what()) << "\n";
        return 1;
    } catch (...) {
        std::cerr << "kib: stopped by an unknown fault\n";
        return 1;
    }
}

}  // namespace
}  // namespace kib

int main(int argc, char** argv) {
    return kib::main_with_messages(argc, argv);
}
