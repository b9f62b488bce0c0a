// The sound queue (timing, silencing, its 64 places) and the waits it gives the
// machine's tones and tunes in background and foreground mode.
#include "platform/sound_queue.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "platform/machine.hpp"
#include "support/fake_host.hpp"

namespace kib {
namespace {

// What the speaker is told, as text: "note 0 440" or "silence 500".
class RecordingSink : public SoundSink {
  public:
    void note(Micros start, const Note& note) override {
        heard.push_back("note " + std::to_string(start) + " " +
                        std::to_string(static_cast<int>(note.frequency)));
    }
    void silence(Micros at) override { heard.push_back("silence " + std::to_string(at)); }
    std::vector<std::string> heard;
};

TEST(SoundQueueTest, QueuesEachEntryAfterTheOneBeforeAndDropsItWhenItEnds) {
    SoundQueue queue;
    RecordingSink sink;
    queue.set_sink(&sink);
    queue.push(1'000, {440, 90'000, 10'000});
    queue.push(2'000, {0, 50'000, 0});
    queue.push(3'000, {880, 20'000, 0});
    EXPECT_EQ(sink.heard,
              (std::vector<std::string>{"note 1000 440", "note 101000 0", "note 151000 880"}));
    EXPECT_EQ(queue.size(3'000), 3u);
    EXPECT_EQ(queue.head_end(3'000), 101'000);
    EXPECT_EQ(queue.last_end(3'000), 171'000);
    EXPECT_EQ(queue.size(101'000), 2u);
    EXPECT_EQ(queue.head_end(101'000), 151'000);
    EXPECT_EQ(queue.size(171'000), 0u);
    EXPECT_EQ(queue.head_end(200'000), 200'000);
    EXPECT_EQ(queue.last_end(200'000), 200'000);
    // A quiet speaker starts the next entry at once.
    queue.push(300'000, {440, 1'000, 0});
    EXPECT_EQ(sink.heard.back(), "note 300000 440");
}

TEST(SoundQueueTest, SilencingEmptiesTheQueueAndTellsTheSpeaker) {
    SoundQueue queue;
    RecordingSink sink;
    queue.set_sink(&sink);
    for (int i = 0; i < 5; ++i) queue.push(0, {440, 100'000, 0});
    queue.silence(150'000);
    EXPECT_EQ(queue.size(150'000), 0u);
    EXPECT_EQ(sink.heard.back(), "silence 150000");
    queue.push(160'000, {500, 1'000, 0});
    EXPECT_EQ(sink.heard.back(), "note 160000 500");
}

TEST(SoundQueueTest, IsFullAtSixtyFourEntries) {
    SoundQueue queue;
    for (int i = 0; i < 63; ++i) queue.push(0, {440, 1'000, 0});
    EXPECT_FALSE(queue.full(0));
    queue.push(0, {440, 1'000, 0});
    EXPECT_TRUE(queue.full(0));
    EXPECT_THROW(queue.push(0, {440, 1'000, 0}), std::logic_error);
    EXPECT_FALSE(queue.full(1'000));
}

// The places are reused as entries leave: the order and the times hold across many more
// entries than there are places.
TEST(SoundQueueTest, KeepsItsOrderWhileItsPlacesAreReused) {
    SoundQueue queue;
    Micros now = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 50; ++i) queue.push(now, {440, 1'000, 0});
        EXPECT_EQ(queue.size(now), 50u);
        EXPECT_EQ(queue.head_end(now), now + 1'000);
        EXPECT_EQ(queue.last_end(now), now + 50'000);
        now += 30'500;  // 30 entries have ended, the 31st is sounding
        EXPECT_EQ(queue.size(now), 20u);
        EXPECT_EQ(queue.head_end(now), now + 500);
        now += 19'500;
        EXPECT_EQ(queue.size(now), 0u);
    }
}

// A machine whose host notes the times of its waits for sound.
class MachineSoundTest : public ::testing::Test {
  protected:
    MachineSoundTest() {
        machine.set_host(&host);
        host.on_check = [this](Machine& m, CheckPoint where) {
            if (where == CheckPoint::SoundQueueFull) full_waits.push_back(m.clock.now());
            if (where == CheckPoint::ForegroundSound) sound_waits.push_back(m.clock.now());
        };
    }
    Machine machine;
    testing::FakeHost host;
    std::vector<Micros> full_waits;   // for a place in the full queue
    std::vector<Micros> sound_waits;  // for a foreground tone or tune
};

// Background notes cost nothing until the queue is full; then each waits for the
// entry sounding to end.
TEST_F(MachineSoundTest, ABackgroundTuneWaitsOnlyForAPlaceInAFullQueue) {
    machine.play_music_string("MBMLT120L4" + std::string(64, 'C'));
    EXPECT_EQ(machine.clock.now(), 0);
    EXPECT_TRUE(full_waits.empty());
    machine.play_music_string("CCC");
    EXPECT_EQ(full_waits, (std::vector<Micros>{500'000, 1'000'000, 1'500'000}));
    EXPECT_EQ(machine.clock.now(), 1'500'000);
    EXPECT_TRUE(sound_waits.empty());
    EXPECT_EQ(machine.sound_queue.size(machine.clock.now()), 64u);
}

TEST_F(MachineSoundTest, AForegroundToneOrTuneWaitsForItsOwnLength) {
    machine.play_tone(440, 18.2f);
    EXPECT_EQ(machine.clock.now(), 1'000'000);
    machine.play_music_string("T120L4CP8");
    EXPECT_EQ(sound_waits, (std::vector<Micros>{1'000'000, 1'500'000, 1'750'000}));
    EXPECT_TRUE(full_waits.empty());
}

TEST_F(MachineSoundTest, AForegroundNoteAfterBackgroundOnesWaitsForThemAll) {
    machine.play_music_string("MBT120L4CC");
    machine.play_music_string("MFC");
    EXPECT_EQ(machine.clock.now(), 1'500'000);
}

TEST_F(MachineSoundTest, AZeroDurationSilencesWhateverIsQueued) {
    RecordingSink sink;
    machine.sound_queue.set_sink(&sink);
    machine.play_music_string("MBO3L32CFAO4C8");
    machine.clock.advance(10'000);
    for (float cut : {0.0f, 0.03f}) {
        machine.play_tone(200, cut);
        EXPECT_EQ(machine.sound_queue.size(machine.clock.now()), 0u);
        EXPECT_EQ(sink.heard.back(), "silence 10000");
    }
    EXPECT_EQ(machine.clock.now(), 10'000);
    // A thirty-second of a tick is long enough to sound.
    machine.play_tone(200, 1.0f / 32.0f);
    EXPECT_EQ(sink.heard.back(), "note 10000 200");
}

TEST_F(MachineSoundTest, RejectsTonesOutsideTheSpeakersRange) {
    EXPECT_THROW(machine.play_tone(36, 1), MachineFault);
    EXPECT_THROW(machine.play_tone(32768, 1), MachineFault);
    EXPECT_THROW(machine.play_tone(440, -1), MachineFault);
    EXPECT_THROW(machine.play_tone(440, 65536), MachineFault);
    EXPECT_NO_THROW(machine.play_tone(37, 0));
}

}  // namespace
}  // namespace kib
