// The signals that stop a run: SIGTERM (kill, timeout, a session ending), SIGINT (Ctrl+C)
// and SIGHUP (the terminal closed). Each is noted, and a call that waits for a pipe, a
// FIFO or a slow device (an open, a read, a write) returns at once; the run ends at its
// next check and writes what it has to, without waiting on anything again. One file for
// each system installs them (stop_signals_posix.cpp; stop_signals_windows.cpp, where the
// console's events stand for them: Ctrl+C and Ctrl+Break SIGINT, the console closed
// SIGHUP, the session ending SIGTERM).
#pragma once

#include <csignal>
#include <string>

namespace kib {

namespace stop_signals_detail {
// Set by the handler, once: the first signal is the one that ended the run.
extern volatile std::sig_atomic_t received;
}  // namespace stop_signals_detail

// From now on SIGTERM, SIGINT and SIGHUP stop the run instead of killing the program, and
// interrupt what waits (no call is restarted after them). SIGPIPE and SIGXFSZ are
// ignored: the write that would have raised one fails instead (a pipe whose reader has
// gone, a file over the size limit) and is handled as any failed write, as it is on
// Windows by itself.
void stop_runs_on_signals();

// The signal that stopped the run, or 0 while none has.
inline int stop_signal() {
    return stop_signals_detail::received;
}

// The system's name of a stop signal, "SIGTERM"; any other is "signal N".
std::string signal_name(int signal);

}  // namespace kib
