// The program's start-up, the same for every program: the command line and the settings,
// the input script, the output files, the run, and one line and an exit status for
// whatever ends it. Each program's main, in its host's folder, hands it its host.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/options.hpp"
#include "host/window_host.hpp"

namespace kib {

// What a program's host brings to the start-up.
struct HostEntry {
    // Opens the host the player sees, with the options the program runs with (throwing
    // what keeps it from opening). Empty for a program without one: it runs headless only.
    std::function<std::unique_ptr<WindowHost>(const Options&)> open_window;
    // Whether a headless run is shown in that host too (the page shows it, and stays
    // responsive meanwhile); otherwise a headless run opens none.
    bool shows_headless_runs = false;
    // Shows the line that ends a run without --headless beyond standard error, where it
    // has gone already. Empty: standard error only.
    std::function<void(const std::string& line)> show_fatal;
};

// The program from its command line (its words in UTF-8, the program's name first) to
// its exit status.
int run_main(const std::vector<std::string>& words, const HostEntry& host);
// The same from main's arguments: what the system needs done first, then the command
// line as the system gives it (host/host_system.hpp).
int run_main(int argc, char** argv, const HostEntry& host);

}  // namespace kib
