// The machine's time and host calls: pauses, key polls in and out of play, ticks, and
// foreground and background sound, as the host sees them.
#include "platform/machine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_host.hpp"

namespace kib {
namespace {

// There is no default case, so a compiler can warn when a new CheckPoint is left out. The "?" is
// reached only by a value that matches no case.
std::string point_name(CheckPoint where) {
    switch (where) {
        case CheckPoint::TickStart:
            return "tick-start";
        case CheckPoint::BeforePoll:
            return "before-poll";
        case CheckPoint::TickEnd:
            return "tick-end";
        case CheckPoint::Pause:
            return "pause";
        case CheckPoint::EmptyPoll:
            return "empty-poll";
        case CheckPoint::HalftimeStep:
            return "halftime-step";
        case CheckPoint::BeamLine:
            return "beam-line";
        case CheckPoint::AwardStep:
            return "award-step";
        case CheckPoint::SoundQueueFull:
            return "queue-full";
        case CheckPoint::ForegroundSound:
            return "foreground";
    }
    return "?";
}

// A machine whose host writes down everything the machine tells it, each with the
// clock's time.
class MachineTest : public ::testing::Test {
  protected:
    MachineTest() {
        machine.set_host(&host);
        host.ends_when_keys_run_out = false;  // the polls here look at the machine alone
        host.on_check = [this](Machine& m, CheckPoint where) { log(m, point_name(where)); };
        host.on_empty_poll = [this](Machine& m) { log(m, "empty"); };
        host.on_screen = [this](Machine& m, const ScreenChange& change) {
            log(m, "screen " + change.screen + " " + change.value);
        };
        host.on_tick_end = [this](Machine& m) { log(m, "trace"); };
    }

    // The clock is read while the callback runs, so the stamp tells whether the machine moved time
    // before or after calling the host.
    void log(Machine& m, const std::string& what) {
        events.push_back(what + " @" + std::to_string(m.clock.now()));
    }

    Machine machine;
    testing::FakeHost host;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Each of the three iterations advances 1,000 microseconds before its check, so the first stamp is
// 1000, not 0. A pause of 0 adds neither time nor an event.
TEST_F(MachineTest, EachPauseIterationIsAWaitingPointOfItsOwn) {
    machine.pause(3);
    machine.pause(0);
    EXPECT_EQ(events, (Events{"pause @1000", "pause @2000", "pause @3000"}));
}

// The host hears of the empty buffer at time 0. The millisecond is added after that, and the
// empty-poll check then sees 1000.
TEST_F(MachineTest, AnEmptyPollOutsidePlayCostsAMillisecond) {
    EXPECT_EQ(machine.poll_key(), "");
    EXPECT_EQ(events, (Events{"before-poll @0", "empty @0", "empty-poll @1000"}));
}

// In play the poll stops after telling the host that the buffer is empty: the clock stays put and
// no empty-poll check follows.
TEST_F(MachineTest, AnEmptyPollInPlayCostsNothing) {
    machine.set_in_play(true);
    EXPECT_EQ(machine.poll_key(), "");
    EXPECT_EQ(events, (Events{"before-poll @0", "empty @0"}));
}

// The key is pushed again in each round because a poll takes it out. Neither round logs "empty",
// so a waiting key costs no time in or out of play.
TEST_F(MachineTest, AKeyWaitingIsReturnedAtOnce) {
    for (bool in_play : {false, true}) {
        machine.set_in_play(in_play);
        machine.keyboard.push(keys::space);
        EXPECT_EQ(machine.poll_key(), keys::space);
    }
    EXPECT_EQ(events, (Events{"before-poll @0", "before-poll @0"}));
}

// A script's key that fires at the check before the poll is read by that poll.
TEST_F(MachineTest, TheHostChecksBeforeThePollReadsTheBuffer) {
    // This replaces the logging callback set by the fixture, so checks are not written to events
    // in this test.
    host.on_check = [](Machine& m, CheckPoint where) {
        if (where == CheckPoint::BeforePoll) m.keyboard.push(keys::left);
    };
    EXPECT_EQ(machine.poll_key(), keys::left);
}

// The trace line carries the time at which the tick began, and the tick-end check the time after
// 33,333 microseconds were added. The second tick therefore starts at 33333 and ends at 66666.
TEST_F(MachineTest, ATickTakesItsLengthAfterItsTraceLine) {
    machine.set_in_play(true);
    machine.begin_tick();
    machine.poll_key();
    machine.end_tick(TickEnd::TimePasses);
    machine.begin_tick();
    machine.end_tick(TickEnd::TimePasses);
    EXPECT_EQ(events,
              (Events{"tick-start @0", "before-poll @0", "empty @0", "trace @0", "tick-end @33333",
                      "tick-start @33333", "trace @33333", "tick-end @66666"}));
    EXPECT_EQ(machine.ticks_started(), 2u);
}

// The trace line is still written, but there is no tick-end check and the clock stays at 0. The
// tick counts as started all the same, and screen() afterwards holds the change last reported.
TEST_F(MachineTest, ATickThatHandsOverTakesNoTime) {
    machine.begin_tick();
    machine.end_tick(TickEnd::HandsOver);
    machine.report_screen({"death", "cause", "oxygen", false});
    EXPECT_EQ(events, (Events{"tick-start @0", "trace @0", "screen death oxygen @0"}));
    EXPECT_EQ(machine.ticks_started(), 1u);
    EXPECT_EQ(machine.screen().screen, "death");
    EXPECT_EQ(machine.screen().field, "cause");
}

// The quarter note ends at 500,000 and the eighth rest adds 250,000. The tone of 18.2 clock ticks
// lasts one second, which gives 1,750,000. A rest is waited for like a note.
TEST_F(MachineTest, AForegroundTuneWaitsNoteByNote) {
    machine.play_music_string("T120L4CP8");
    machine.play_tone(440, 18.2f);
    EXPECT_EQ(events, (Events{"foreground @500000", "foreground @750000", "foreground @1750000"}));
}

// MB stays in force after the string, so the tone is queued too. Three quarters of 500,000 and a
// tone of 1,000,000 end at 2,500,000 while the clock is still at 0.
TEST_F(MachineTest, ABackgroundTuneAndToneReturnAtOnce) {
    machine.play_music_string("MBT120L4CDE");
    machine.play_tone(440, 18.2f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(machine.clock.now(), 0);
    EXPECT_EQ(machine.sound_queue.last_end(0), 2'500'000);
}

// The mode a string leaves decides how all of its notes are played.
TEST_F(MachineTest, TheModeAtTheEndOfAStringAppliesToAllOfIt) {
    machine.play_music_string("T120L4CMB");
    EXPECT_TRUE(events.empty());
    // D is queued behind the C that is still sounding, so the wait ends at 1,000,000. Only one
    // event appears, as C belonged to the earlier string and is not waited for by itself.
    machine.play_music_string("DMF");
    EXPECT_EQ(events, (Events{"foreground @1000000"}));
}

// The 64 notes fill the queue without a wait. The tone then needs a place, which comes free when
// the first quarter ends at 500,000. Being in the background, it adds no foreground wait.
TEST_F(MachineTest, WaitingAtAFullQueueIsAWaitingPoint) {
    machine.play_music_string("MBMLT120L4" + std::string(64, 'C'));
    machine.play_tone(440, 1);
    EXPECT_EQ(events, (Events{"queue-full @500000"}));
}

// The sum follows the calls in order: two pause steps, one empty poll outside play, one tick and
// one foreground tone of a second.
TEST_F(MachineTest, AMachineWithoutAHostStillKeepsTime) {
    Machine alone;
    alone.pause(2);
    alone.poll_key();
    alone.begin_tick();
    alone.end_tick(TickEnd::TimePasses);
    alone.play_tone(440, 18.2f);
    EXPECT_EQ(alone.clock.now(), 2'000 + 1'000 + 33'333 + 1'000'000);
}

}  // namespace
}  // namespace kib
