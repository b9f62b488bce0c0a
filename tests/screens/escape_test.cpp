// The escape sequence: the congratulation, the victory tune, the halftime of the level
// and the next pass through the rooms.
#include <gtest/gtest.h>

#include <string>

#include "screens/screens.hpp"
#include "support/screen_fixture.hpp"

namespace kib::testing {
namespace {

// Checks what is carried over and what is reset when the five rooms are done. The tests put a
// fixture into a chosen state, then either call the screens one by one or let the fixture run from
// the escape until a given screen is reached. Direct calls go in the order of the game, each
// returning the screen that comes next. The results are read from the shared game state, the
// layout position and the pixels.
const std::string congratulation = "  Congradulations!! You have escaped!!";

struct PassCase {
    float level;
    int halftime;
};

TEST(Escape, HalftimeFollowsTheLevelAndTheNextPassIsOneLevelHigher) {
    // Levels 7 and 12 pin the rule down: a level above 5 does not wrap round, which would give
    // halftime 2 for both, but falls back to halftime 1.
    const PassCase cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 1}, {7, 1}, {12, 1}};
    for (const auto& c : cases) {
        ScreenFixture f;
        SCOPED_TRACE("level " + std::to_string(px(c.level)));
        f.s.level = c.level;
        f.s.men_left = 2;
        f.s.score = 4750;
        f.s.room_number = 6;
        f.g.layout.restart_layouts();
        // Five skips leave the layout position past room 5, so finding it at the start afterwards
        // proves that it was reset.
        for (int r = 0; r < 5; ++r) f.g.layout.skip_room();

        EXPECT_EQ(escape_sequence(f.g), Screen::Halftime);
        EXPECT_EQ(halftime(f.g), Screen::LevelSettings);

        EXPECT_TRUE(f.host.saw_screen("escape"));
        EXPECT_TRUE(f.host.saw_screen("halftime", std::to_string(c.halftime)));
        EXPECT_EQ(f.s.level, c.level + 1);
        EXPECT_EQ(f.s.men_left, 3);
        EXPECT_EQ(f.s.score, 4750);
        EXPECT_EQ(f.s.room_number, 0);
        EXPECT_EQ(f.g.layout.position(), layout_start());
        // The message stays on row 5 through the halftime.
        EXPECT_EQ(f.screen_text(5, 1, 40), congratulation + "  ");
    }
}

TEST(Escape, ClearsTheScreenFirstAndPlaysTheTuneWithSoundOff) {
    ScreenFixture f;
    // Pixel (300, 100) is colour 3 from here on, so reading 0 there later can come only from the
    // clearing.
    f.m.video.fill_box(0, 0, 319, 199, 3);
    f.s.sound_flag = -2;
    escape_sequence(f.g);
    EXPECT_EQ(f.m.video.read_pixel(300, 100), 0);
    EXPECT_EQ(f.screen_text(5, 1, 38), congratulation);
    EXPECT_GT(f.m.sound_queue.size(f.m.clock.now()), 0u);
    EXPECT_TRUE(f.m.music.background);
}

// After the fifth halftime the level goes above 5 and keeps the level-5 robots.
TEST(Escape, LevelAboveFiveTakesTheLevelFiveSettings) {
    ScreenFixture f;
    f.s.level = 5;
    f.run_until(Screen::Escape, Screen::RoomEntry);
    EXPECT_EQ(f.s.level, 6);
    EXPECT_EQ(f.s.beam_range, 80);
    EXPECT_EQ(f.s.robot_step, 2);
    EXPECT_EQ(f.s.robots_fire, 1);
    EXPECT_EQ(f.s.robots_chase, 1);
}

TEST(Escape, NextPassStartsInRoomOne) {
    ScreenFixture f;
    f.s.level = 1;
    f.s.men_left = 3;
    f.run_until(Screen::Escape, Screen::Play);
    EXPECT_EQ(f.s.room_number, 1);
    EXPECT_EQ(f.s.level, 2);
    EXPECT_EQ(f.s.men_left, 4);
    EXPECT_TRUE(f.host.saw_screen("room", "1"));
}

}  // namespace
}  // namespace kib::testing
