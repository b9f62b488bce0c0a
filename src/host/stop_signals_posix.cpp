// The stop signals on Linux and the other POSIX systems (the browser build's too), with
// sigaction: a handler that only notes the signal, installed without SA_RESTART so that a
// call waiting for a pipe or a FIFO fails as interrupted instead of waiting on.
#include <signal.h>

#include <array>
#include <utility>

#include "host/stop_signals.hpp"

namespace kib {

namespace stop_signals_detail {
volatile std::sig_atomic_t received = 0;
}  // namespace stop_signals_detail

namespace {

constexpr std::array<std::pair<int, const char*>, 3> stop_signals{{
    {SIGTERM, "SIGTERM"},
    {SIGINT, "SIGINT"},
    {SIGHUP, "SIGHUP"},
}};

void note_stop(int signal) {
    if (stop_signals_detail::received == 0) stop_signals_detail::received = signal;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked open, read or write gives up
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

// DEPARTURE(stop-signals): SIGTERM, SIGINT and SIGHUP end every run at its next check, even
// one blocked on a pipe or a FIFO, with whole trace lines and the state written; SIGPIPE and
// SIGXFSZ make the write fail instead of ending the program.
void stop_runs_on_signals() {
    for (const auto& [signal, name] : stop_signals) install(signal, note_stop);
    install(SIGPIPE, SIG_IGN);
    install(SIGXFSZ, SIG_IGN);
}

std::string signal_name(int signal) {
    for (const auto& [number, name] : stop_signals) {
        if (number == signal) return name;
    }
    return "signal " + std::to_string(signal);
}

}  // namespace kib
