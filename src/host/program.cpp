#include "host/program.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_system.hpp"
#include "host/messages.hpp"
#include "host/output_stream.hpp"
#include "host/recorder.hpp"
#include "host/runner.hpp"
#include "host/screenshot_names.hpp"
#include "host/script.hpp"
#include "host/settings.hpp"
#include "host/stop_signals.hpp"
#include "model/game.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/machine.hpp"
#include "platform/path_text.hpp"

#ifndef KIB_VERSION
#define KIB_VERSION "unknown"
#endif

namespace kib {
namespace {

// An output file, opened (and emptied) before anything runs so that a bad path is
// reported at once.
void open_output(std::optional<OutputStream>& out,
                 const std::optional<std::filesystem::path>& path) {
    if (path) out.emplace(*path);
}

void close_output(std::optional<OutputStream>& out,
                  const std::optional<std::filesystem::path>& path) {
    if (!out) return;
    if (!out->close() || !*out) {
        throw FileError("cannot write " + text_of(*path) + ": the write failed");
    }
}

// What runs that were killed while they replaced a file left beside it, for every file
// this run may replace: the state file, the script's shots, and in a window the settings
// (where it remembers its size) and F12's screenshots in the current folder.
// DEPARTURE(stale-temporaries): beside every file written by replacing it, as beside the
// table.
void remove_stale_temporaries_of(const Options& options, const ScriptEvents& script) {
    if (options.state) remove_stale_temporaries(*options.state);
    for (const ScriptEvent& event : script) {
        if (event.action == ScriptEvent::Action::Shot) remove_stale_temporaries(event.key);
    }
    if (options.headless) return;
    if (options.config) remove_stale_temporaries(*options.config);
    remove_stale_temporaries_in(".", is_screenshot_name);
}

// The host the player sees takes the run's waiting points, and the player's input once
// the script has played.
std::unique_ptr<WindowHost> plug_in_window(const HostEntry& entry, const Options& options,
                                           Game& game, RunnerSetup& setup) {
    std::unique_ptr<WindowHost> host = entry.open_window(options);
    host->attach(game.m);
    host->attach_options(game.options);
    if (setup.recorder) host->set_input_listener(setup.recorder);
    host->set_input_enabled(setup.script.empty());
    WindowHost& window = *host;
    setup.waiting_point = [&window](Machine& m, CheckPoint where) {
        window.waiting_point(m, where);
    };
    setup.screen_shown = [&window](const std::string& screen) { window.screen_shown(screen); };
    setup.trouble_shown = [&window](const std::string& what) { window.notice(what); };
    setup.shared_save = [&window](const std::function<void()>& save) { window.shared_save(save); };
    setup.script_done = [&window] { window.set_input_enabled(true); };
    return host;
}

int run_program(const Options& options, const HostEntry& entry) {
    // Before the script is read, which may wait for a pipe, and before the outputs are
    // opened, which may wait for a FIFO's reader: a stop signal ends that waiting too.
    stop_runs_on_signals();
    ScriptEvents script;
    if (options.play) script = load_script(*options.play);

    // The state file replaces what was there once it is written in full, at the end.
    if (options.state) check_replaceable(*options.state);
    remove_stale_temporaries_of(options, script);
    std::optional<OutputStream> trace;
    std::optional<OutputStream> record;
    open_output(trace, options.trace);
    open_output(record, options.record);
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
    setup.script = std::move(script);

    // A run stopped while it started opens no window: it ends at its first check.
    std::unique_ptr<WindowHost> window;
    if ((!options.headless || entry.shows_headless_runs) && stop_signal() == 0) {
        window = plug_in_window(entry, options, game, setup);
    }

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
    const int signal = stop_signal();
    if (signal == 0) return 0;
    print_line(stderr, "kib: ended by " + signal_name(signal));
    // The window ends as when it is closed; a headless run says which signal ended it.
    return options.headless ? 128 + signal : 0;
}

}  // namespace

int run_main(const std::vector<std::string>& words, const HostEntry& host) {
    const std::vector<std::string_view> args(words.begin() + (words.empty() ? 0 : 1), words.end());
    // The line that ends the program, and its exit status. A run without --headless may
    // show the line in its host too.
    const bool windowed = std::find(args.begin(), args.end(), "--headless") == args.end();
    const auto fail = [&](const std::string& line, int status) {
        print_line(stderr, line);
        if (windowed && host.show_fatal) host.show_fatal(line);
        return status;
    };
    try {
        Options options;
        try {
            options = load_options(args, default_settings_path());
        } catch (const UsageError& e) {
            return fail(usage_error_line(e), 2);
        }
        if (options.help) {
            print_text(stdout, usage_text());
            return 0;
        }
        if (options.version) {
            print_line(stdout, "kib " KIB_VERSION);
            return 0;
        }
        if (!options.headless && !host.open_window) {
            print_line(stderr, "kib: this build has no window: run with --headless");
            return 2;
        }
        return run_program(options, host);
    } catch (const ScriptError& e) {
        return fail("kib: " + one_line(e.what()), 2);
    } catch (const SettingsError& e) {
        return fail("kib: " + one_line(e.what()), 2);
    } catch (const ScriptStuck& e) {
        // The run has ended with its trace and state complete.
        return fail("kib: " + one_line(e.what()), 3);
    } catch (const std::exception& e) {
        // Files, the display, a machine service asked the impossible: one line, status 1.
        return fail("kib: " + one_line(e.what()), 1);
    } catch (...) {
        return fail("kib: stopped by an unknown fault", 1);
    }
}

int run_main(int argc, char** argv, const HostEntry& host) {
    start_on_this_system();
    return run_main(program_arguments(argc, argv), host);
}

}  // namespace kib
