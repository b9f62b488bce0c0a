// Recordings: each input event becomes one script line stamped with its virtual time,
// and the script reader reads every line back as the same event.
#include "host/recorder.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/script.hpp"
#include "platform/fault.hpp"
#include "platform/keyboard.hpp"
#include "support/case_names.hpp"
#include "support/failing_stream.hpp"

namespace kib {
namespace {

// Feeds input events to a Recorder and checks the text it writes, then hands that same text to
// parse_script and expects the original event back. The table gives a time in microseconds, an
// event and the exact line, so both directions are held to one spelling. Two further tests cover
// the quit line that closes a recording and a stream that fills up part way.
struct Recorded {
    // In microseconds, while the line counts milliseconds: 33'333 is written as t=33.333.
    Micros at;
    InputEvent event;
    std::string line;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as Recorded.
void PrintTo(const Recorded& c, std::ostream* out) {
    *out << testing::spelled(c.line);
}

class RecordedLines : public ::testing::TestWithParam<Recorded> {};

TEST_P(RecordedLines, AreWrittenAndReadBackExactly) {
    const Recorded& c = GetParam();
    std::ostringstream out;
    Recorder(out).input(c.at, c.event);
    EXPECT_EQ(out.str(), c.line + "\n");

    auto events = parse_script(out.str(), "recording");
    // Has to stop the test when the count is wrong, because events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    const ScriptEvent& back = events[0];
    EXPECT_EQ(back.when, ScriptEvent::When::Time);
    EXPECT_EQ(back.time, c.at);
    // Compares only the fields that the event's kind uses; the others carry no meaning in the
    // line.
    switch (c.event.kind) {
        case InputEvent::Kind::Key:
            EXPECT_EQ(back.action, ScriptEvent::Action::Key);
            EXPECT_EQ(back.key, c.event.key);
            break;
        case InputEvent::Kind::Stick:
            EXPECT_EQ(back.action, ScriptEvent::Action::Stick);
            // Exact equality is meant: 0.1f goes out as 0.1 and must be read back as the very same
            // float, or a replay would drift from the recorded run.
            EXPECT_EQ(back.x, c.event.x);
            EXPECT_EQ(back.y, c.event.y);
            break;
        case InputEvent::Kind::Button:
            EXPECT_EQ(back.action, ScriptEvent::Action::Button);
            EXPECT_EQ(back.held, c.event.held);
            break;
    }
}

InputEvent key(std::string k) {
    return {InputEvent::Kind::Key, std::move(k), 0, 0, false};
}
InputEvent stick(float x, float y) {
    return {InputEvent::Kind::Stick, "", x, y, false};
}
InputEvent button(bool held) {
    return {InputEvent::Kind::Button, "", 0, 0, held};
}

// The times pin the number format: trailing zeros go (1'500 gives 1.5, 100'010 gives 100.01),
// leading ones stay (7 gives 0.007), and a long run is written without an exponent (120000). The
// "#" row matters because that character also starts a comment in a script.
INSTANTIATE_TEST_SUITE_P(
    Recorder, RecordedLines,
    ::testing::Values(Recorded{0, key(keys::space), "t=0 key Space"},
                      Recorded{1, key(keys::left), "t=0.001 key Left"},
                      Recorded{33'333, key(keys::right), "t=33.333 key Right"},
                      Recorded{1'500, key(keys::up), "t=1.5 key Up"},
                      Recorded{120'000'000, key(keys::down), "t=120000 key Down"},
                      Recorded{100'010, key(keys::end), "t=100.01 key End"},
                      Recorded{7, key(keys::page_down), "t=0.007 key PgDn"},
                      Recorded{8, key(keys::escape), "t=0.008 key Esc"},
                      Recorded{9, key(keys::enter), "t=0.009 key Enter"},
                      Recorded{10, key(keys::backspace), "t=0.01 key Backspace"},
                      Recorded{11, key("k"), "t=0.011 key k"},
                      Recorded{12, key("#"), "t=0.012 key #"},
                      Recorded{2'000, stick(0, 140), "t=2 stick 0 140"},
                      Recorded{2'000, stick(70, 70), "t=2 stick 70 70"},
                      Recorded{2'000, stick(19.5f, 120.25f), "t=2 stick 19.5 120.25"},
                      Recorded{2'000, stick(0.1f, 33.3f), "t=2 stick 0.1 33.3"},
                      Recorded{3'000, button(true), "t=3 button 1"},
                      Recorded{3'000, button(false), "t=3 button 0"}),
    testing::CaseName{});

// The end is an ordinary script line, so replaying the recording quits at the same virtual time,
// here 6'500 microseconds or t=6.5.
TEST(Recorder, MarksTheEndOfARunThatWasEnded) {
    std::ostringstream out;
    Recorder recorder(out);
    recorder.input(5'000, key("a"));
    recorder.ended(6'500);
    EXPECT_EQ(out.str(), "t=5 key a\nt=6.5 quit\n");
}

// Every event goes out as it is taken: on a full disk the first one that cannot be
// written is a FileError naming the recording.
TEST(Recorder, AFailedWriteIsAFileErrorAtTheEventThatFailed) {
    // Ten bytes are exactly the first line, "t=5 key a" and its line end, so the first event fits
    // and the second finds no room.
    testing::FailingStream almost_full(10);
    Recorder recorder(almost_full, "game.kib");
    // Stands outside the try on purpose: an error already at this event must fail the test, not
    // pass for the expected one.
    recorder.input(5'000, key("a"));
    try {
        recorder.input(6'000, key("b"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write game.kib: the write failed");
    }
    // The line written before the failure is still there whole, with no piece of the second after
    // it.
    EXPECT_EQ(almost_full.taken(), "t=5 key a\n");
}

}  // namespace
}  // namespace kib
