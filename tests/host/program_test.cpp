// The start-up every program shares, with a host of the test's own: which runs open the
// program's host, what the host is handed, which programs refuse a run without
// --headless, and which failures show their line in the host beyond standard error.
#include "host/program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_names.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

using testing::TempFolder;
using testing::write_file;

// What the program asked of its host.
struct HostCalls {
    int opened = 0;
    bool attached = false;
    bool listener = false;
    std::vector<bool> input_at_waits;  // whether the player's input was taken, at each wait
    int screens_shown = 0;
    std::vector<std::string> fatal_lines;
};

// A window its player closes at the first waiting point that takes the player's input.
class ClosingWindow : public WindowHost {
  public:
    explicit ClosingWindow(HostCalls& calls) : calls_(calls) {}
    void attach(Machine&) override { calls_.attached = true; }
    void waiting_point(Machine&, CheckPoint) override {
        calls_.input_at_waits.push_back(input_);
        if (input_) throw RunEnded{};
    }
    void screen_shown(const std::string&) override { ++calls_.screens_shown; }
    void set_input_enabled(bool enabled) override { input_ = enabled; }
    void set_input_listener(InputListener* listener) override {
        calls_.listener = listener != nullptr;
    }

  private:
    HostCalls& calls_;
    bool input_ = true;
};

enum class Program { Window, ShowsHeadless, NoWindow, WindowFails };

HostEntry entry_for(Program program, HostCalls& calls) {
    HostEntry entry;
    entry.show_fatal = [&calls](const std::string& line) { calls.fatal_lines.push_back(line); };
    if (program == Program::NoWindow) return entry;
    entry.shows_headless_runs = program == Program::ShowsHeadless;
    entry.open_window = [&calls, program](const Options&) -> std::unique_ptr<WindowHost> {
        ++calls.opened;
        if (program == Program::WindowFails) throw std::runtime_error("no display here");
        return std::make_unique<ClosingWindow>(calls);
    };
    return entry;
}

// {script} and {folder} in the arguments and the error line stand for the fixture's
// script and its folder.
struct ProgramRunCase {
    const char* what;
    Program program;
    std::vector<std::string> args;
    int status;
    bool opened;
    // Whether the host took the player's input at its first and its last waiting point.
    std::vector<bool> input_first_and_last;
    std::string error_line;  // on standard error; "" for none
    bool fatal_shown;
};

void PrintTo(const ProgramRunCase& c, std::ostream* out) {
    *out << c.what;
}

std::vector<bool> first_and_last(const std::vector<bool>& seen) {
    if (seen.empty()) return {};
    return {seen.front(), seen.back()};
}

class ProgramStart : public ::testing::TestWithParam<ProgramRunCase> {
  protected:
    // The text with the fixture's paths for {script} and {folder}.
    std::string with_paths(std::string text) const {
        for (const auto& [word, path] : {std::pair{std::string("{script}"), folder_ / "start.kib"},
                                         std::pair{std::string("{folder}"), folder_.path()}}) {
            for (auto at = text.find(word); at != std::string::npos; at = text.find(word)) {
                text.replace(at, word.size(), path.string());
            }
        }
        return text;
    }

    // Runs the program with the case's arguments, the settings of an empty file and the
    // high-score table in the scratch folder.
    int run(const HostEntry& entry) {
        write_file(folder_ / "settings.toml", "");
        // The start-up prompt waits two seconds for its key.
        write_file(folder_ / "start.kib", "t=2000 key Space\n");
        std::vector<std::string> words = {"kib"};
        for (const std::string& arg : GetParam().args) words.push_back(with_paths(arg));
        words.insert(words.end(), {"--config", (folder_ / "settings.toml").string(), "--hiscores",
                                   (folder_ / "HS.DAT").string()});
        ::testing::internal::CaptureStderr();
        const int status = run_main(words, entry);
        error_output_ = ::testing::internal::GetCapturedStderr();
        return status;
    }

    TempFolder folder_;
    std::string error_output_;
};

TEST_P(ProgramStart, OpensItsHostOnlyWhereItShowsTheRun) {
    const ProgramRunCase& c = GetParam();
    HostCalls calls;
    EXPECT_EQ(run(entry_for(c.program, calls)), c.status);
    EXPECT_EQ(calls.opened, c.opened ? 1 : 0);
    if (c.opened && c.status == 0) {
        EXPECT_TRUE(calls.attached);
        EXPECT_GT(calls.screens_shown, 0);
        // A recording hears the player's input through the host.
        const bool records = std::find(c.args.begin(), c.args.end(), "--record") != c.args.end();
        EXPECT_EQ(calls.listener, records);
    }
    EXPECT_EQ(first_and_last(calls.input_at_waits), c.input_first_and_last);
    const std::string error_line = with_paths(c.error_line);
    EXPECT_EQ(error_output_, error_line.empty() ? "" : error_line + "\n");
    if (c.fatal_shown) {
        EXPECT_EQ(calls.fatal_lines, std::vector<std::string>{error_line});
    } else {
        EXPECT_TRUE(calls.fatal_lines.empty());
    }
}

// clang-format off
const ProgramRunCase program_runs[] = {
    // what, program, args, status, host opened, input taken at the first and last wait,
    // the line on standard error, shown in the host
    {"a window run takes the player's input at once", Program::Window,
     {}, 0, true, {true, true}, "", false},
    {"the player takes over once the script has played", Program::Window,
     {"--play", "{script}", "--record", "{folder}/again.kib"}, 0, true, {false, true}, "", false},
    {"a headless run opens no window", Program::Window,
     {"--headless", "--play", "{script}"}, 0, false, {}, "", false},
    {"the page shows a headless run", Program::ShowsHeadless,
     {"--headless", "--play", "{script}"}, 0, true, {false, true}, "", false},
    {"a program without a window runs headless", Program::NoWindow,
     {"--headless", "--play", "{script}"}, 0, false, {}, "", false},
    {"a program without a window refuses a window run", Program::NoWindow,
     {}, 2, false, {}, "kib: this build has no window: run with --headless", false},
    {"a window run's usage error is shown", Program::Window,
     {"--bogus"}, 2, false, {}, "kib: unknown option '--bogus' (see kib --help)", true},
    {"a headless run's error is not shown", Program::Window,
     {"--headless", "--play", "{folder}"}, 1, false, {},
     "kib: cannot read {folder}: it is a directory", false},
    {"a window that cannot open ends the run", Program::WindowFails,
     {}, 1, true, {}, "kib: no display here", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::ValuesIn(program_runs),
                         testing::CaseName{});

}  // namespace
}  // namespace kib
