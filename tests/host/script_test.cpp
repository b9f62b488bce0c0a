// Input scripts: what each line means, how bad lines are reported, and when the player
// fires each event into the machine.
#include "host/script.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/runner.hpp"
#include "model/game.hpp"
#include "platform/fault.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "support/case_names.hpp"
#include "support/temp_folder.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

using namespace std::string_literals;
using When = ScriptEvent::When;
using Action = ScriptEvent::Action;

ScriptEvent parse_one(const std::string& line) {
    auto events = parse_script(line, "test.kib");
    if (events.size() != 1) {
        ADD_FAILURE() << "'" << line << "' gave " << events.size() << " events";
        return {};
    }
    return events.front();
}

struct GoodLine {
    std::string line;
    When when;
    Micros time;
    std::uint64_t tick;
    std::string screen;
    std::string screen_value;  // "" when the line names none
    Action action;
    std::string key;
    float x;
    float y;
    bool held;
};

void PrintTo(const GoodLine& c, std::ostream* out) {
    *out << testing::spelled(c.line);
}

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, MeanWhatTheySay) {
    const GoodLine& want = GetParam();
    ScriptEvent got = parse_one(want.line);
    EXPECT_EQ(got.when, want.when);
    EXPECT_EQ(got.time, want.time);
    EXPECT_EQ(got.tick, want.tick);
    EXPECT_EQ(got.screen, want.screen);
    EXPECT_EQ(got.has_screen_value, !want.screen_value.empty());
    EXPECT_EQ(got.screen_value, want.screen_value);
    EXPECT_EQ(got.action, want.action);
    EXPECT_EQ(got.key, want.key);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.held, want.held);
    EXPECT_EQ(got.line, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Script, GoodLines,
    ::testing::Values(
        GoodLine{"now key Space", When::Now, 0, 0, "", "", Action::Key, keys::space, 0, 0, false},
        GoodLine{"t=0 key Left", When::Time, 0, 0, "", "", Action::Key, keys::left, 0, 0, false},
        GoodLine{"t=1500 key Right", When::Time, 1'500'000, 0, "", "", Action::Key, keys::right, 0,
                 0, false},
        GoodLine{"t=33.333 key Up", When::Time, 33'333, 0, "", "", Action::Key, keys::up, 0, 0,
                 false},
        GoodLine{"t=0.001 key Down", When::Time, 1, 0, "", "", Action::Key, keys::down, 0, 0,
                 false},
        GoodLine{"tick=1 key End", When::Tick, 0, 1, "", "", Action::Key, keys::end, 0, 0, false},
        GoodLine{"tick=3000 key PgDn", When::Tick, 0, 3000, "", "", Action::Key, keys::page_down, 0,
                 0, false},
        GoodLine{"now key Esc", When::Now, 0, 0, "", "", Action::Key, keys::escape, 0, 0, false},
        GoodLine{"now key Enter", When::Now, 0, 0, "", "", Action::Key, keys::enter, 0, 0, false},
        GoodLine{"now key Backspace", When::Now, 0, 0, "", "", Action::Key, keys::backspace, 0, 0,
                 false},
        GoodLine{"now key p", When::Now, 0, 0, "", "", Action::Key, "p", 0, 0, false},
        GoodLine{"now key #", When::Now, 0, 0, "", "", Action::Key, "#", 0, 0, false},
        GoodLine{"on=menu key P", When::Screen, 0, 0, "menu", "", Action::Key, "P", 0, 0, false},
        GoodLine{"on=room:3 key Right", When::Screen, 0, 0, "room", "3", Action::Key, keys::right,
                 0, 0, false},
        GoodLine{"on=death:long-fall quit", When::Screen, 0, 0, "death", "long-fall", Action::Quit,
                 "", 0, 0, false},
        GoodLine{"on=halftime:2 shot half.png", When::Screen, 0, 0, "halftime", "2", Action::Shot,
                 "half.png", 0, 0, false},
        GoodLine{"on=level-prompt text 1", When::Screen, 0, 0, "level-prompt", "", Action::Text,
                 "1", 0, 0, false},
        // The text is the rest of the line after one blank: further blanks belong to it.
        GoodLine{"now text  KIB 3 ", When::Now, 0, 0, "", "", Action::Text, " KIB 3 ", 0, 0, false},
        GoodLine{"now stick 0 140", When::Now, 0, 0, "", "", Action::Stick, "", 0, 140, false},
        GoodLine{"t=2 stick 19.5 70", When::Time, 2000, 0, "", "", Action::Stick, "", 19.5f, 70,
                 false},
        GoodLine{"now button 1", When::Now, 0, 0, "", "", Action::Button, "", 0, 0, true},
        GoodLine{"now button 0", When::Now, 0, 0, "", "", Action::Button, "", 0, 0, false},
        GoodLine{"now shot my shots/room 1.png  ", When::Now, 0, 0, "", "", Action::Shot,
                 "my shots/room 1.png", 0, 0, false},
        GoodLine{"  tick=7\tquit", When::Tick, 0, 7, "", "", Action::Quit, "", 0, 0, false},
        GoodLine{"now quit\r", When::Now, 0, 0, "", "", Action::Quit, "", 0, 0, false}),
    testing::CaseName{});

struct BadLine {
    std::string line;
    std::string message;  // part of the message after "FILE:LINE: "
};

void PrintTo(const BadLine& c, std::ostream* out) {
    *out << testing::spelled(c.line);
}

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreReportedWithFileAndLine) {
    // Comments and blank lines count as lines: the fault is on line 4.
    std::string text = "# a test\n\n   # indented comment\n" + GetParam().line + "\nnow quit\n";
    try {
        parse_script(text, "dir/game.kib");
        FAIL() << "'" << GetParam().line << "' was accepted";
    } catch (const ScriptError& e) {
        std::string what = e.what();
        EXPECT_TRUE(what.starts_with("dir/game.kib:4: ")) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Script, BadLines,
    ::testing::Values(
        BadLine{"soon key Space", "is not a time"}, BadLine{"key Space", "is not a time"},
        BadLine{"now", "an event is missing"}, BadLine{"now jump", "unknown event 'jump'"},
        BadLine{"t= key a", "milliseconds"}, BadLine{"t=-5 key a", "milliseconds"},
        BadLine{"t=1.2.3 key a", "milliseconds"}, BadLine{"t=5ms key a", "milliseconds"},
        BadLine{"t=1e3 key a", "milliseconds"}, BadLine{"t=99999999999999 key a", "too large"},
        BadLine{"tick=0 key a", "counted from 1"}, BadLine{"tick=x key a", "whole number"},
        BadLine{"tick=3.5 key a", "whole number"},
        BadLine{"tick=99999999999999999999999 key a", "whole number"},
        BadLine{"on=lobby key a", "'lobby' is not a screen"},
        BadLine{"on= key a", "is not a screen"}, BadLine{"on=menu:1 key a", "has no value"},
        BadLine{"on=room:x key a", "not a value"}, BadLine{"on=room: key a", "not a value"},
        BadLine{"on=death:drowned key a", "not a value"}, BadLine{"now key", "needs a key name"},
        BadLine{"now key Jump", "'Jump' is not a key name"},
        BadLine{"now key ab", "'ab' is not a key name"},
        BadLine{"now key Space Space", "unexpected 'Space'"},
        BadLine{"now text", "at least one character"}, BadLine{"now text \t", "not a key"},
        BadLine{"now stick 70", "two readings"}, BadLine{"now stick 70 141", "two readings"},
        BadLine{"now stick -1 70", "two readings"}, BadLine{"now stick x 70", "two readings"},
        BadLine{"now stick 70 70 70", "unexpected '70'"},
        BadLine{"now button", "0 (released) or 1"}, BadLine{"now button 2", "0 (released) or 1"},
        BadLine{"now shot", "file name"}, BadLine{"now quit now", "unexpected 'now'"}),
    testing::CaseName{});

TEST(Script, SkipsCommentsAndBlankLinesAndNumbersTheRest) {
    auto events = parse_script("# start\r\n\r\nnow key Space\n  \t\n  #x\nt=5 quit", "s.kib");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[0].key, keys::space);
    EXPECT_EQ(events[1].line, 6);
    EXPECT_EQ(events[1].action, Action::Quit);
}

// A bad word is quoted short, whatever its length, with its control bytes written out:
// a NUL does not cut the message, an escape sequence does not reach the terminal.
TEST(Script, QuotesAShortExcerptOfABadWordWithItsControlBytesWrittenOut) {
    const std::string forty_k(40, 'k');
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"now key " + std::string(10 << 20, 'k'),
         "s.kib:1: '" + forty_k + "...' (10485760 bytes) is not a key name"},
        {"now key a"s + '\0' + "b", "s.kib:1: 'a\\x00b' is not a key name"},
        {"t=\x1b[31m key a", "s.kib:1: 't=\\x1B[31m': the time must be milliseconds"},
        {"now ju\x01mp\xff",
         "s.kib:1: unknown event 'ju\\x01mp\\xFF': use key, text, stick, "
         "button, shot or quit"},
        {"now quit " + std::string(1 << 20, 'x'),
         "s.kib:1: unexpected '" + std::string(40, 'x') + "...' (1048576 bytes) after quit"},
        {"on=room:" + std::string(41, '7') + "x key a",
         "s.kib:1: '" + std::string(40, '7') +
             "...' (42 bytes) is not a value of the screen "
             "'room'"},
        {"now button \\1", "s.kib:1: button needs 0 (released) or 1 (held), not '\\\\1'"},
    };
    for (const auto& c : cases) {
        try {
            parse_script(c.line, "s.kib");
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A file is read in pieces: lines that run across them, a comment longer than a piece and
// a long text read as they would from one string, and a fault after them names its line.
TEST(Script, LoadingReadsLinesThatRunAcrossThePiecesItReads) {
    const testing::TempFolder folder;
    const auto path = folder / "pieces.kib";
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += "t=" + std::to_string(i) + " key Right\r\n";
    text += "  # " + std::string(200'000, '#') + "\n\n";
    text += "now text " + std::string(150'000, 'T') + "\n";
    text += "on=room:3 stick 0 140";  // the last line has no line end
    std::ofstream(path, std::ios::binary) << text;
    const ScriptEvents loaded = load_script(path);
    const ScriptEvents parsed = parse_script(text, path.string());
    ASSERT_EQ(loaded.size(), 20'002u);
    ASSERT_EQ(parsed.size(), loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].line, parsed[i].line);
        EXPECT_EQ(loaded[i].when, parsed[i].when);
        EXPECT_EQ(loaded[i].time, parsed[i].time);
        EXPECT_EQ(loaded[i].action, parsed[i].action);
        EXPECT_EQ(loaded[i].key, parsed[i].key);
    }
    EXPECT_EQ(loaded[19'999].time, 19'999'000);
    EXPECT_EQ(loaded[20'000].line, 20'003);
    EXPECT_EQ(loaded[20'000].key, std::string(150'000, 'T'));
    EXPECT_EQ(loaded[20'001].line, 20'004);
    EXPECT_EQ(loaded[20'001].screen, "room");
    EXPECT_EQ(loaded[20'001].y, 140);

    std::ofstream(path, std::ios::binary | std::ios::app)
        << "\n# " << std::string(70'000, 'c') << "\nnow fly\n";
    try {
        load_script(path);
        ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path.string() + ":20006: ", 0), 0u) << e.what();
    }
}

// What is no regular file has no size to refuse it by: it is refused once more than the
// limit has come.
TEST(Script, LoadingRefusesAnEndlessFileOnceSixtyFourMebibytesHaveCome) {
    const std::filesystem::path endless = testing::endless_file();
    if (endless.empty()) GTEST_SKIP() << "no endless device file on this system";
    try {
        load_script(endless);
        ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()),
                  endless.string() + ": more than the 64 MiB a script may hold");
    }
}

TEST(Script, LoadingAMissingFileIsAFileError) {
    EXPECT_THROW(load_script("/nonexistent/dir/none.kib"), FileError);
    const testing::TempFolder folder;
    EXPECT_THROW(load_script(folder.path()), FileError);
}

TEST(Script, LoadingReportsFaultsWithThePath) {
    const testing::TempFolder folder;
    const auto path = folder / "bad.kib";
    std::ofstream(path) << "now key Space\nnow fly\n";
    try {
        load_script(path);
        FAIL() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path.string() + ":2: ", 0), 0u) << e.what();
    }
}

// A script file over 64 MiB is refused before anything of it is parsed, naming its size.
TEST(Script, LoadingRefusesAFileOverSixtyFourMebibytes) {
    const testing::TempFolder folder;
    const auto path = folder / "large.kib";
    {
        std::ofstream out(path, std::ios::binary);
        out << "now key Space\nnow quit\n#";
    }
    std::filesystem::resize_file(path, longest_script_bytes);  // a comment of NUL bytes
    EXPECT_EQ(load_script(path).size(), 2u);
    std::filesystem::resize_file(path, longest_script_bytes + 1);
    try {
        load_script(path);
        ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path.string() + ": 67108865 bytes, more than the 64 MiB a script may hold");
    }
}

// The player at work, on a machine whose host is the program's runner.
class Player : public ::testing::Test {
  protected:
    void play(const std::string& script, bool headless = true) {
        RunnerSetup setup;
        setup.script = parse_script(script, "test.kib");
        setup.script_file = "test.kib";
        setup.headless = headless;
        setup.recorder = &recorder;
        runner = std::make_unique<Runner>(game, std::move(setup));
    }
    // One main tick whose standing step polls the keyboard once; returns the key.
    std::string tick_polling() {
        machine.set_in_play(true);
        machine.begin_tick();
        std::string key = machine.poll_key();
        machine.end_tick(TickEnd::TimePasses);
        return key;
    }
    // A wait that is a check of its own.
    void one_check() { machine.pause(1); }
    std::vector<std::string> buffer() {
        std::vector<std::string> keys;
        while (!machine.keyboard.empty()) keys.push_back(machine.keyboard.poll());
        return keys;
    }

    Machine machine;
    Game game{machine};
    std::ostringstream recording;
    Recorder recorder{recording};
    std::unique_ptr<Runner> runner;
};

TEST_F(Player, FiresATimedEventOnceTheClockReachesIt) {
    play("t=5 key a\nt=5.5 key b\n");
    machine.pause(4);  // 4 ms
    EXPECT_TRUE(machine.keyboard.empty());
    machine.pause(1);  // 5 ms
    EXPECT_EQ(buffer(), std::vector<std::string>{"a"});
    machine.pause(1);  // 6 ms: b was due at 5.5
    EXPECT_EQ(buffer(), std::vector<std::string>{"b"});
}

TEST_F(Player, GivesATickEventToThatTicksOwnPoll) {
    play("tick=3 key Right\ntick=3 key Space\n", false);
    std::vector<std::string> polled;
    for (int i = 0; i < 5; ++i) polled.push_back(tick_polling());
    EXPECT_EQ(polled, (std::vector<std::string>{"", "", keys::right, keys::space, ""}));
}

TEST_F(Player, AnswersTheFirstPromptWithALeadingNow) {
    play("now key Space\nnow key x\n");
    EXPECT_EQ(machine.poll_key(), keys::space);
    EXPECT_EQ(machine.poll_key(), "x");
}

TEST_F(Player, HoldsTheTriggerThroughOneCheckWithTwoNows) {
    play("now button 1\nnow button 0\nnow stick 0 140\n");
    one_check();
    EXPECT_TRUE(machine.joystick.trigger());
    one_check();
    EXPECT_FALSE(machine.joystick.trigger());
    EXPECT_EQ(machine.joystick.position_x(), 70);
    one_check();
    EXPECT_EQ(machine.joystick.position_x(), 0);
    EXPECT_EQ(machine.joystick.position_y(), 140);
}

TEST_F(Player, WaitsForTheScreenNamedAndItsValue) {
    play("on=room:2 key a\non=death:oxygen key b\non=death key c\n");
    machine.report_screen({"room", "room", "1", true});
    machine.report_screen({"death", "cause", "oxygen", false});  // a waits for room 2
    EXPECT_TRUE(machine.keyboard.empty());
    machine.report_screen({"room", "room", "2", true});
    EXPECT_EQ(buffer(), std::vector<std::string>{"a"});
    machine.report_screen({"death", "cause", "caught", false});
    EXPECT_TRUE(machine.keyboard.empty());
    machine.report_screen({"death", "cause", "oxygen", false});
    EXPECT_EQ(buffer(), std::vector<std::string>{"b"});
    machine.report_screen({"death", "cause", "caught", false});
    EXPECT_EQ(buffer(), std::vector<std::string>{"c"});
}

TEST_F(Player, MatchesOnlyAScreenChangeAfterThePreviousEvent) {
    play("t=10 key a\non=menu key b\non=menu key c\n");
    machine.report_screen({"menu", "", "", false});  // before a has fired
    machine.pause(10);
    EXPECT_EQ(buffer(), std::vector<std::string>{"a"});
    machine.report_screen({"menu", "", "", false});
    EXPECT_EQ(buffer(), std::vector<std::string>{"b"});  // one change fires one event
    machine.report_screen({"menu", "", "", false});
    EXPECT_EQ(buffer(), std::vector<std::string>{"c"});
}

TEST_F(Player, FiresANowAfterAScreenEventAtTheNextCheck) {
    play("on=title key a\nnow key b\n");
    machine.report_screen({"title", "", "", false});
    EXPECT_EQ(buffer(), std::vector<std::string>{"a"});
    one_check();
    EXPECT_EQ(buffer(), std::vector<std::string>{"b"});
}

TEST_F(Player, ChainsNowEventsOnePerCheckButFiresDueTimesTogether) {
    play("now key a\nt=0 key b\nnow key c\nnow key d\n");
    one_check();
    EXPECT_EQ(buffer(), (std::vector<std::string>{"a", "b"}));
    one_check();
    EXPECT_EQ(buffer(), std::vector<std::string>{"c"});
    one_check();
    EXPECT_EQ(buffer(), std::vector<std::string>{"d"});
}

TEST_F(Player, LetsTheKeysOfALongTextWaitForRoomOnePerCheck) {
    play("now text ABCDEFGHIJKLMNOPQ\nnow key z\n");
    one_check();
    EXPECT_EQ(machine.keyboard.size(), KeyBuffer::capacity);  // A..O
    EXPECT_FALSE(runner->script_finished());
    one_check();  // still full: nothing moves
    EXPECT_EQ(machine.keyboard.size(), KeyBuffer::capacity);
    EXPECT_EQ(machine.keyboard.poll(), "A");
    EXPECT_EQ(machine.keyboard.poll(), "B");
    one_check();  // room for two, but one key per check
    EXPECT_EQ(machine.keyboard.size(), KeyBuffer::capacity - 1);
    one_check();  // Q: the text is in; z waits for a later check
    EXPECT_EQ(machine.keyboard.size(), KeyBuffer::capacity);
    machine.keyboard.poll();
    one_check();
    std::vector<std::string> keys = buffer();
    ASSERT_EQ(keys.size(), KeyBuffer::capacity);
    EXPECT_EQ(keys[12], "P");
    EXPECT_EQ(keys[13], "Q");
    EXPECT_EQ(keys[14], "z");
    EXPECT_TRUE(runner->script_finished());
}

TEST_F(Player, EndsAHeadlessRunAtTheFirstEmptyPollAfterTheLastEvent) {
    play("now key a\n");
    EXPECT_EQ(machine.poll_key(), "a");  // the event fires just before this poll
    EXPECT_THROW(machine.poll_key(), RunEnded);
}

TEST_F(Player, KeepsAHeadlessRunGoingWhileEventsWait) {
    play("t=3 key a\n");
    EXPECT_EQ(machine.poll_key(), "");  // empty, but the script is not done
    EXPECT_EQ(machine.poll_key(), "");
    EXPECT_EQ(machine.poll_key(), "");
    EXPECT_EQ(machine.poll_key(), "a");
    EXPECT_THROW(machine.poll_key(), RunEnded);
}

// The message of the ScriptStuck the call throws.
template <typename Call>
std::string stuck_message(Call call) {
    try {
        call();
    } catch (const ScriptStuck& e) {
        return e.what();
    }
    ADD_FAILURE() << "no ScriptStuck";
    return "";
}

// A tick= event due only once its tick has passed can no longer come where it was meant
// to: a headless run ends there, naming the line; in a window it fires late.
TEST_F(Player, EndsAHeadlessRunWhoseNextTickHasPassed) {
    const std::string script = "tick=3 key a\ntick=2 key b\n";
    play(script);
    tick_polling();
    tick_polling();
    EXPECT_EQ(stuck_message([&] { tick_polling(); }),
              "test.kib:2: tick=2 has passed: the run is at tick 3");
    EXPECT_EQ(buffer(), std::vector<std::string>{"a"}) << "the event after a fired one";

    Machine window_machine;
    Game window_game{window_machine};
    RunnerSetup setup;
    setup.script = parse_script(script, "test.kib");
    Runner window(window_game, std::move(setup));
    window_machine.set_in_play(true);
    for (int i = 0; i < 3; ++i) {
        window_machine.begin_tick();
        window_machine.end_tick(TickEnd::TimePasses);
    }
    EXPECT_TRUE(window.script_finished());
}

// Ticks that come in their turn, and their own tick's later checks, are still in time.
TEST_F(Player, KeepsATickEventDueInItsOwnTick) {
    play("tick=2 key a\ntick=2 key b\non=death key c\ntick=2 key d\n");
    tick_polling();
    machine.set_in_play(true);
    machine.begin_tick();  // tick 2: a and b
    machine.report_screen({"death", "cause", "caught", false});
    machine.poll_key();  // d, still in tick 2
    EXPECT_TRUE(runner->script_finished());
}

// An hour of game time since the previous event fired (or the start) is the longest a
// headless run waits for the next one; a text's keys going in count as moving on.
TEST_F(Player, EndsAHeadlessRunThatWaitedMoreThanAnHourForItsNextEvent) {
    constexpr Micros hour = Micros{3600} * 1'000'000;
    play("t=3600000 key a\nt=7200001 key b\n");
    machine.wait(hour, CheckPoint::Pause);  // exactly an hour: a is in time
    EXPECT_EQ(buffer(), std::vector<std::string>{"a"});
    machine.wait(hour, CheckPoint::Pause);  // an hour after a: still waiting
    EXPECT_EQ(stuck_message([&] { machine.wait(1, CheckPoint::Pause); }),
              "test.kib:2: waited more than an hour of game time for this event");

    Machine window_machine;
    Game window_game{window_machine};
    RunnerSetup setup;
    setup.script = parse_script("t=7200001 key b\n", "test.kib");
    Runner window(window_game, std::move(setup));
    window_machine.wait(2 * hour + 1000, CheckPoint::Pause);
    EXPECT_TRUE(window.script_finished()) << "a window waits as long as it takes";
}

TEST_F(Player, CountsTheWaitOfALongTextFromItsLastKey) {
    play("now text ABCDEFGHIJKLMNOPQ\n");
    one_check();  // A..O in, P and Q wait for room
    machine.keyboard.poll();
    machine.wait(Micros{3000} * 1'000'000, CheckPoint::Pause);  // P goes in
    machine.keyboard.poll();
    EXPECT_EQ(stuck_message([&] { machine.wait(Micros{3600} * 1'000'000 + 1, CheckPoint::Pause); }),
              "test.kib:1: waited more than an hour of game time for this event");
}

TEST_F(Player, HandsTheGameToThePlayerInAWindow) {
    play("now key a\n", false);
    EXPECT_EQ(machine.poll_key(), "a");
    EXPECT_EQ(machine.poll_key(), "");  // no end: the player goes on
}

TEST_F(Player, EndsTheRunAtQuit) {
    play("t=2 quit\n");
    machine.pause(1);
    EXPECT_THROW(machine.pause(1), RunEnded);
}

TEST_F(Player, WritesAScreenshotAtShot) {
    const testing::TempFolder folder;
    const auto path = folder / "shot.png";
    play("now shot " + path.string() + "\n");
    one_check();
    std::ifstream in(path, std::ios::binary);
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

TEST_F(Player, TellsTheRecorderEveryInputEventItFires) {
    play("t=1.5 key Left\nnow stick 19.5 140\nnow button 1\non=room text ab\nnow quit\n");
    machine.pause(2);
    one_check();
    one_check();
    machine.report_screen({"room", "room", "1", true});
    EXPECT_THROW(one_check(), RunEnded);
    EXPECT_EQ(recording.str(),
              "t=2 key Left\n"
              "t=3 stick 19.5 140\n"
              "t=4 button 1\n"
              "t=4 key a\n"
              "t=4 key b\n");
}

}  // namespace
}  // namespace kib
