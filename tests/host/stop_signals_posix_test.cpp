// The stop signals and what waits on a pipe when one comes: a trace or a recording being
// written, a FIFO being opened, a script being read. Each case with a signal runs in a
// process of its own (the stop it notes lasts for the process), which a second one
// signals while the first waits; an alarm ends a case that would wait for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/output_stream.hpp"
#include "host/recorder.hpp"
#include "host/script.hpp"
#include "host/stop_signals.hpp"
#include "platform/fault.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;

// Longer than any case takes; a case still waiting then is killed by the alarm.
constexpr unsigned case_alarm_seconds = 10;

// A process that sends the signal to this one after a fifth of a second.
pid_t signal_soon(int signal) {
    const pid_t target = ::getpid();
    const pid_t sender = ::fork();
    if (sender == 0) {
        ::usleep(200'000);
        ::kill(target, signal);
        ::_exit(0);
    }
    return sender;
}

// Ends a case's process: status 0 when it went as it should, else 1 with why.
[[noreturn]] void end_case(bool ok, const std::string& why) {
    if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    ::_exit(ok ? 0 : 1);
}

// Lines of 100 bytes, as many as fit in bytes.
std::string lines_of_100(std::size_t bytes) {
    std::string line(99, 'x');
    line += '\n';
    std::string lines;
    while (lines.size() + line.size() <= bytes) lines += line;
    return lines;
}

// All that a pipe holds now.
std::string drain(int reader) {
    ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
    std::string got;
    char buffer[65536];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
}

fs::path fifo_for(const std::string& name) {
    const fs::path path =
        fs::temp_directory_path() / ("kib-stop-" + std::to_string(::getpid()) + "-" + name);
    fs::remove(path);
    ::mkfifo(path.c_str(), 0600);
    return path;
}

TEST(StopSignals, AreNamedAsTheSystemNamesThem) {
    EXPECT_EQ(signal_name(SIGTERM), "SIGTERM");
    EXPECT_EQ(signal_name(SIGINT), "SIGINT");
    EXPECT_EQ(signal_name(SIGHUP), "SIGHUP");
    EXPECT_EQ(signal_name(SIGUSR1), "signal " + std::to_string(SIGUSR1));
}

// The first stop signal is the one that ended the run; SIGPIPE and SIGXFSZ end nothing
// and stop nothing.
TEST(StopSignals, TheFirstIsNotedAndThePipeAndSizeSignalsAreIgnored) {
    EXPECT_EXIT(
        {
            stop_runs_on_signals();
            std::raise(SIGPIPE);
            std::raise(SIGXFSZ);
            if (stop_signal() != 0) end_case(false, "stopped by SIGPIPE or SIGXFSZ");
            std::raise(SIGHUP);
            std::raise(SIGTERM);
            end_case(stop_signal() == SIGHUP, "noted " + std::to_string(stop_signal()));
        },
        ::testing::ExitedWithCode(0), "");
}

// A trace whose reader reads nothing fills the pipe and waits to write. The stop ends the
// wait: the write returns with no error (the run is ending, not failing), what went into
// the pipe is whole lines, and what comes after is left out at once.
TEST(StopSignals, EndAWriteThatWaitsForAReader) {
    EXPECT_EXIT(
        {
            ::alarm(case_alarm_seconds);
            int pipe[2];
            if (::pipe(pipe) != 0) end_case(false, "no pipe");
            stop_runs_on_signals();
            OutputStream out("/dev/fd/" + std::to_string(pipe[1]));
            const pid_t sender = signal_soon(SIGTERM);
            try {
                write_out(out, lines_of_100(1 << 20), "trace");
                write_out(out, lines_of_100(1000), "trace");
            } catch (const FileError& e) {
                end_case(false, std::string("a file error: ") + e.what());
            }
            ::waitpid(sender, nullptr, 0);
            const std::string got = drain(pipe[0]);
            end_case(!got.empty() && got.size() % 100 == 0 && got.back() == '\n',
                     "the pipe holds " + std::to_string(got.size()) + " bytes");
        },
        ::testing::ExitedWithCode(0), "");
}

// A FIFO that no one opens to read keeps its writer waiting to open it: the stop ends
// that, and the stream then takes what is written and keeps none of it.
TEST(StopSignals, EndTheOpeningOfAFifoThatNoOneReads) {
    const fs::path fifo = fifo_for("unread");
    EXPECT_EXIT(
        {
            ::alarm(case_alarm_seconds);
            stop_runs_on_signals();
            const pid_t sender = signal_soon(SIGINT);
            try {
                OutputStream out(fifo);
                write_out(out, "{\"screen\":\"exit\"}\n", "trace");
                ::waitpid(sender, nullptr, 0);
                end_case(out.close(), "closing failed");
            } catch (const FileError& e) {
                end_case(false, std::string("a file error: ") + e.what());
            }
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove(fifo);
}

// A script that stalls half-way through a line: the stop ends its loading, with no events
// (the run then ends at its first check) and no error for the line cut short.
TEST(StopSignals, EndTheLoadingOfAScriptThatStalls) {
    const fs::path fifo = fifo_for("script");
    EXPECT_EXIT(
        {
            ::alarm(case_alarm_seconds);
            const int writer = ::open(fifo.c_str(), O_RDWR);
            if (writer < 0 || ::write(writer, "now key Space\nnow ke", 20) != 20) {
                end_case(false, "no writer");
            }
            stop_runs_on_signals();
            const pid_t sender = signal_soon(SIGHUP);
            try {
                const ScriptEvents events = load_script(fifo);
                ::waitpid(sender, nullptr, 0);
                end_case(events.empty(), std::to_string(events.size()) + " events");
            } catch (const std::exception& e) {
                end_case(false, std::string("an error: ") + e.what());
            }
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove(fifo);
}

// With no stop, a reader that has gone is a failed write, named as such (SIGPIPE is
// ignored, so the write fails instead of ending the program).
TEST(StopSignals, LeaveAReaderThatHasGoneAFailedWrite) {
    EXPECT_EXIT(
        {
            int pipe[2];
            if (::pipe(pipe) != 0) end_case(false, "no pipe");
            stop_runs_on_signals();
            OutputStream out("/dev/fd/" + std::to_string(pipe[1]));
            ::close(pipe[0]);
            try {
                write_out(out, "{\"tick\":1}\n", "trace.jsonl");
                end_case(false, "written");
            } catch (const FileError& e) {
                end_case(std::string(e.what()) == "cannot write trace.jsonl: Broken pipe",
                         e.what());
            }
        },
        ::testing::ExitedWithCode(0), "");
}

// A regular file that can take no more part-way through a line (a limit on the size of
// files, a full disk) keeps its whole lines only.
TEST(OutputStream, KeepsWholeLinesInAFileThatFailsPartWay) {
    const fs::path file =
        fs::temp_directory_path() / ("kib-output-stream-" + std::to_string(::getpid()) + ".jsonl");
    {
        OutputStream out(file);
        write_out(out, lines_of_100(300), "trace");
        const testing::FileSizeLimit limit(1050);
        try {
            write_out(out, lines_of_100(2000), "trace");
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write trace: File too large");
        }
    }
    EXPECT_EQ(fs::file_size(file), 1000u);
    fs::remove(file);
}

}  // namespace
}  // namespace kib
