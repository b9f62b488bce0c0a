// The stop signals on Windows, which has none: the console's events stand for them.
// Ctrl+C and Ctrl+Break are SIGINT, the console closed is SIGHUP (the terminal closed),
// the session ending (logging off, shutting down) SIGTERM. The console calls its handler
// on a thread of its own; what the main thread waits for meanwhile is interrupted as a
// signal would interrupt it: an APC ends an overlapped write's wait (os::StreamFile), and
// a synchronous read or write (a script coming through a pipe) is cancelled.
#include <windows.h>

#include <array>
#include <utility>

#include "host/stop_signals.hpp"

namespace kib {

namespace stop_signals_detail {
volatile std::sig_atomic_t received = 0;
}  // namespace stop_signals_detail

namespace {

// Windows' C library has no SIGHUP; the number is the one POSIX systems give it.
constexpr int hangup = 1;

constexpr std::array<std::pair<int, const char*>, 3> stop_signals{{
    {SIGTERM, "SIGTERM"},
    {SIGINT, "SIGINT"},
    {hangup, "SIGHUP"},
}};

// The thread that runs the game, whose waits a stop interrupts.
HANDLE main_thread = nullptr;

// How long a closing console or session waits for the run to end whole: the system ends
// the program a few seconds after the event anyway.
constexpr DWORD closing_wait_ms = 10000;

void CALLBACK wake(ULONG_PTR) {}

void note_stop(int signal) {
    if (stop_signals_detail::received == 0) stop_signals_detail::received = signal;
    ::QueueUserAPC(wake, main_thread, 0);
    ::CancelSynchronousIo(main_thread);
}

BOOL WINAPI stop_on(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            note_stop(SIGINT);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            note_stop(event == CTRL_CLOSE_EVENT ? hangup : SIGTERM);
            // The program ends from its main thread, trace and state written, while this
            // one waits: returning would end it at once.
            ::Sleep(closing_wait_ms);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// DEPARTURE(stop-signals): the console's events end every run at its next check, even one
// blocked on a pipe, with whole trace lines and the state written. A write to a pipe whose
// reader has gone fails by itself on Windows, and there is no limit on a file's size.
void stop_runs_on_signals() {
    if (main_thread == nullptr) {
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                          &main_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    ::SetConsoleCtrlHandler(stop_on, TRUE);
}

std::string signal_name(int signal) {
    for (const auto& [number, name] : stop_signals) {
        if (number == signal) return name;
    }
    return "signal " + std::to_string(signal);
}

}  // namespace kib
