// The hero's sounds: footsteps and climbing tones on every third tick, only while the
// sound flag is on, and the rising buzz of the room-4 award.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

// Captures the tones the game emits and compares them, in order, with an expected list. The
// recorder is plugged into the sound queue as its sink before a scenario is set up, so stray tones
// from entering the room would show as well. It keeps frequencies only, dropping start times and
// silences; timing is therefore checked indirectly, through how many tones fit into a given number
// of ticks.
class ToneRecorder : public SoundSink {
  public:
    void note(Micros start, const Note& note) override {
        (void)start;
        frequencies.push_back(note.frequency);
    }
    void silence(Micros at) override { (void)at; }
    std::vector<float> frequencies;
};

// The setup function receives a fresh fixture and must do everything up to the first tick,
// including entering the room.
struct SoundCase {
    const char* name;
    std::function<void(HeroFixture&)> set_up;
    int ticks;
    std::vector<float> tones;
};

void walk_right(HeroFixture& f) {
    f.enter_room(1);
    f.use_keyboard();
    f.host.key_before_tick(1, keys::right);
}

// Room 1's ladder at x 69, from its top (hero y 28) or its foot (hero y 73).
void climb(HeroFixture& f, float y, bool keyboard, float direction) {
    f.enter_room(1);
    f.place_hero(69, y);
    f.use_control(keyboard);
    f.climb_before_tick(1, direction);
}

// Robot 1 has its turn in ticks 1, 4 and 7.
TEST(HeroSounds, FootstepsAndClimbingTonesOnEveryThirdTick) {
    // Tones fall in ticks 1, 4 and 7. A keyboard climb makes its first move in tick 2 and so
    // misses the first one, giving two tones in 7 ticks, while a stick climb moves in tick 1 and
    // gives three. Stopping in tick 2 comes before tick 4, hence no tone at all.
    const std::vector<SoundCase> cases = {
        {"footsteps", walk_right, 6, {40, 40}},
        {"footsteps with the sound off",
         [](HeroFixture& f) {
             walk_right(f);
             f.s.sound_flag = -2;
         },
         6,
         {}},
        {"keyboard climb down", [](HeroFixture& f) { climb(f, 28, true, 1); }, 7, {500, 500}},
        {"keyboard climb up", [](HeroFixture& f) { climb(f, 73, true, -1); }, 7, {550, 550}},
        {"keyboard climb stopped",
         [](HeroFixture& f) {
             climb(f, 28, true, 1);
             f.climb_before_tick(2, 0);
         },
         7,
         {}},
        {"joystick climb down, from its first move",
         [](HeroFixture& f) { climb(f, 28, false, 1); },
         7,
         {500, 500, 500}},
        {"joystick climb up", [](HeroFixture& f) { climb(f, 73, false, -1); }, 7, {550, 550, 550}},
        {"joystick climb with the sound off",
         [](HeroFixture& f) {
             climb(f, 73, false, -1);
             f.s.sound_flag = -2;
         },
         7,
         {}},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        ToneRecorder recorder;
        f->m.sound_queue.set_sink(&recorder);
        c.set_up(*f);
        EXPECT_FALSE(f->run_ticks(c.ticks).handed_over());
        EXPECT_EQ(recorder.frequencies, c.tones);
        // The recorder is destroyed before the fixture, so it is detached first; otherwise the
        // queue would hold a dangling pointer.
        f->m.sound_queue.set_sink(nullptr);
    }
}

TEST(HeroSounds, TheAwardShowBuzzesUpwardsOnlyWithTheSoundOn) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        auto f = std::make_unique<HeroFixture>();
        ToneRecorder recorder;
        f->m.sound_queue.set_sink(&recorder);
        f->enter_room(4);
        f->use_keyboard();
        if (!sound) f->s.sound_flag = -2;
        f->place_hero(68, 52);
        f->host.key_before_tick(1, keys::down);
        f->tick();
        std::vector<float> buzz;
        if (sound) {
            // The whole show plays within one tick: 20 cycles of 16 tones, 320 in all. Each cycle
            // starts at 40 and climbs in steps of its own number, so the first ends at 55 and the
            // last at 340.
            for (int cycle = 1; cycle <= 20; ++cycle)
                for (int shade = 0; shade < 16; ++shade)
                    buzz.push_back(static_cast<float>(40 + shade * cycle));
        }
        EXPECT_EQ(recorder.frequencies, buzz);
        f->m.sound_queue.set_sink(nullptr);
    }
}

}  // namespace
}  // namespace kib
