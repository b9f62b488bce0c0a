// The runner: the trace and state file of a whole run of the game, the end of a run, and
// recordings that end where the recorded run ended.
#include "host/runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/recorder.hpp"
#include "host/script.hpp"
#include "model/game.hpp"
#include "platform/machine.hpp"
#include "support/case_names.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Main ticks the way room play runs them, each polling once, until the run ends.
std::uint64_t ticks_until_the_end(Machine& machine, int most) {
    machine.set_in_play(true);
    try {
        for (int i = 0; i < most; ++i) {
            machine.begin_tick();
            machine.poll_key();
            machine.end_tick(TickEnd::TimePasses);
        }
    } catch (const RunEnded&) {
    }
    return machine.ticks_started();
}

struct Ending {
    const char* script;
    std::uint64_t last_tick;  // the tick the run ends in
    bool by_quit;             // ended by the script's quit, not by running out
};

// The script's lines, one after the other.
void PrintTo(const Ending& c, std::ostream* out) {
    for (const char ch : std::string_view(c.script)) *out << (ch == '\n' ? ' ' : ch);
}

class RecordedEndings : public ::testing::TestWithParam<Ending> {};

TEST_P(RecordedEndings, ReplayToTheSameTick) {
    std::ostringstream recording;
    Recorder recorder(recording);
    std::uint64_t recorded_end = 0;
    Micros end_time = 0;
    {
        Machine machine;
        Game game(machine);
        RunnerSetup setup;
        setup.script = parse_script(GetParam().script, "game.kib");
        setup.headless = true;
        setup.recorder = &recorder;
        Runner runner(game, std::move(setup));
        recorded_end = ticks_until_the_end(machine, 20);
        end_time = machine.clock.now();
    }
    EXPECT_EQ(recorded_end, GetParam().last_tick);
    // A run ended by a quit records it, as run() does.
    if (GetParam().by_quit) recorder.ended(end_time);

    Machine machine;
    Game game(machine);
    RunnerSetup setup;
    setup.script = parse_script(recording.str(), "recording.kib");
    setup.headless = true;
    Runner runner(game, std::move(setup));
    EXPECT_EQ(ticks_until_the_end(machine, 20), recorded_end) << recording.str();
}

INSTANTIATE_TEST_SUITE_P(Runner, RecordedEndings,
                         ::testing::Values(Ending{"tick=2 key Right\ntick=3 quit\n", 3, true},
                                           Ending{"tick=4 stick 0 70\ntick=6 quit\n", 6, true},
                                           Ending{"tick=2 key Right\n", 3, false}),
                         testing::CaseName{});

TEST(Runner, EndsAtTheNextTickWhenTheWindowClosesAtATicksEnd) {
    Machine machine;
    Game game(machine);
    RunnerSetup setup;
    setup.waiting_point = [](Machine& m, CheckPoint) {
        if (m.ticks_started() == 4) throw RunEnded{};
    };
    Runner runner(game, std::move(setup));
    EXPECT_EQ(ticks_until_the_end(machine, 20), 5u);
}

// The host says the first trouble on one line and keeps quiet about the ones after it,
// which would only repeat it.
TEST(Runner, TellsTheFirstTroubleOnceOnOneLine) {
    Machine machine;
    Game game(machine);
    std::vector<std::string> told;
    RunnerSetup setup;
    setup.tell = [&told](const std::string& line) { told.push_back(line); };
    std::vector<std::string> shown;
    setup.trouble_shown = [&shown](const std::string& what) { shown.push_back(what); };
    Runner runner(game, std::move(setup));
    machine.report_trouble("cannot save the high-score table to A\nB: it is read-only");
    machine.report_trouble("cannot save the high-score table to C: No space left on device");
    EXPECT_EQ(told, std::vector<std::string>{
                        "kib: cannot save the high-score table to A B: it is read-only"});
    EXPECT_EQ(shown,
              std::vector<std::string>{"cannot save the high-score table to A B: it is read-only"})
        << "the window shows the same line once";
}

// Whole runs of the game from start-up.
class WholeRun : public ::testing::Test {
  protected:
    std::vector<std::string> run(const std::string& script) {
        Machine machine;
        Game game(machine);
        game.options.hiscore_path = hiscores;
        RunnerSetup setup;
        setup.script = parse_script(script, "run.kib");
        setup.script_file = "run.kib";
        setup.headless = true;
        setup.trace = &trace;
        setup.tell = [this](const std::string& line) { told.push_back(line); };
        Runner runner(game, std::move(setup));
        runner.run();
        runner.write_state(state);
        stuck = runner.script_stuck();
        return lines_of(trace.str());
    }

    testing::TempFolder folder;
    std::filesystem::path hiscores = folder / "HS.DAT";
    std::ostringstream trace;
    std::ostringstream state;
    std::vector<std::string> told;
    std::optional<std::string> stuck;
};

TEST_F(WholeRun, ReportsTheEndOfARunItEndedAsTheExit) {
    auto lines = run("now key Space\non=title quit\n");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "{\"screen\":\"instructions\",\"tick\":0,\"t\":0}",
                         "{\"screen\":\"load-prompt\",\"tick\":0,\"t\":0}",
                         "{\"screen\":\"title\",\"tick\":0,\"t\":0}",
                         "{\"screen\":\"exit\",\"tick\":0,\"t\":0}",
                     }));
    // The state file names the screen the run ended on.
    EXPECT_NE(state.str().find("\"screen\":\"title\",\"typed_code\":\"\",\"sound_flag\":1,"),
              std::string::npos)
        << state.str();
}

// A table that cannot be created at start-up is said once; the run is the same.
TEST_F(WholeRun, GoesOnWhenTheTableCannotBeCreated) {
    const auto missing = folder / "no folder";
    hiscores = missing / "HS.DAT";
    auto lines = run("now key Space\non=title quit\n");
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines.back().starts_with("{\"screen\":\"exit\",")) << lines.back();
    EXPECT_EQ(told, std::vector<std::string>{"kib: cannot save the high-score table to " +
                                             hiscores.string() + ": No such file or directory"});
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(WholeRun, ReportsTheExitOnceWhenTheGameEndsItself) {
    auto lines = run("now key Space\non=title key Esc\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("{\"screen\":\"exit\",")) << lines.back();
    int exits = 0;
    for (const auto& line : lines) exits += line.starts_with("{\"screen\":\"exit\"") ? 1 : 0;
    EXPECT_EQ(exits, 1);
}

// Events left when the program ends can no longer come: the run says which, and its
// trace and state are complete; an event that waits for the exit itself still comes.
TEST_F(WholeRun, NamesTheEventLeftWhenTheProgramEnds) {
    struct Case {
        const char* script;
        std::optional<std::string> stuck;
    };
    const Case cases[] = {
        {"now key Space\non=title key Esc\n# the next never comes\non=room quit\n",
         "run.kib:4: the program ended before this event came"},
        {"now key Space\non=title key Esc\nt=3000000 key x\n",
         "run.kib:3: the program ended before this event came"},
        {"now key Space\non=title key Esc\non=exit key x\n", std::nullopt},
        {"now key Space\non=title quit\nnow key x\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        trace.str("");
        state.str("");
        auto lines = run(c.script);
        EXPECT_EQ(stuck, c.stuck);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with("{\"screen\":\"exit\",")) << lines.back();
        EXPECT_NE(state.str().find("\"hiscores\":["), std::string::npos) << state.str();
    }
}

// A script stuck in play ends the run there, the trace written up to that tick.
TEST_F(WholeRun, EndsWhereTheNextEventCanNoLongerCome) {
    auto lines =
        run("now key Space\non=title key C\nnow key P\non=level-prompt key 1\n"
            "tick=3 key Right\ntick=2 key Left\n");
    EXPECT_EQ(stuck, "run.kib:6: tick=2 has passed: the run is at tick 3");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("{\"tick\":2,")) << lines[lines.size() - 2];
    EXPECT_TRUE(lines.back().starts_with("{\"screen\":\"exit\",\"tick\":3,")) << lines.back();
}

TEST_F(WholeRun, WritesOneLinePerTickBetweenTheScreens) {
    auto lines =
        run("now key Space\non=title key C\nnow key P\non=level-prompt key 1\n"
            "tick=5 quit\n");
    std::vector<std::string> heads;
    for (const auto& line : lines) heads.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "{\"screen\":\"instructions\"", "{\"screen\":\"load-prompt\"",
                         "{\"screen\":\"title\"", "{\"screen\":\"level-prompt\"",
                         "{\"screen\":\"room\"", "{\"tick\":1", "{\"tick\":2", "{\"tick\":3",
                         "{\"tick\":4", "{\"screen\":\"exit\""}));
    EXPECT_TRUE(lines.back().starts_with("{\"screen\":\"exit\",\"tick\":5,")) << lines.back();
}

}  // namespace
}  // namespace kib
