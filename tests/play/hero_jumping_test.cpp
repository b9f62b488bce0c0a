// Jumps and falls: the arc of a jump, the top of the screen, the heights that kill, and
// the bottom of a room without a floor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

// Room 1's floor, from the hero's start at (45, 179).
TEST(Jumping, AJumpOnFlatGroundLastsTwentyTwoTicks) {
    // Both x values are expectations: the first after the tick that reads Space, the second after
    // the 22 ticks of the jump.
    struct Case {
        const char* name;
        std::string walk_key;  // pressed a tick before Space, or none
        float take_off_x;
        float landing_x;
    };
    const std::vector<Case> cases = {
        {"straight up", "", 45, 45},
        {"walking right", keys::right, 46, 68},
        {"walking left", keys::left, 44, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->use_keyboard();
        // A walking case needs tick 1 for its first step, which makes the take-off x 46 or 44
        // instead of 45, so Space moves to tick 2.
        std::uint64_t space_tick = 1;
        if (!c.walk_key.empty()) {
            f->host.key_before_tick(1, c.walk_key);
            space_tick = 2;
        }
        f->host.key_before_tick(space_tick, keys::space);
        f->run_ticks(static_cast<int>(space_tick));
        ASSERT_EQ(f->s.hero_state, hero::jumping);
        EXPECT_EQ(f->s.hero_x, c.take_off_x);

        // One row up per tick for 11 ticks takes him from 179 to 168. Ten ticks down leave him at
        // 178, still jumping, and the 22nd puts him on the floor. Sideways he covers 22 pixels,
        // such as 46 to 68.
        f->run_ticks(11);
        EXPECT_EQ(f->s.hero_y, 168);  // the top of the arc
        f->run_ticks(10);
        EXPECT_EQ(f->s.hero_state, hero::jumping);
        EXPECT_EQ(f->s.hero_y, 178);
        const auto run = f->run_ticks(1);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.jump_counter, 22);
        EXPECT_EQ(f->s.hero_state, hero::standing);
        EXPECT_EQ(f->s.hero_x, c.landing_x);
        EXPECT_EQ(f->s.hero_y, 179);
        // Landing ends the walk that carried him through the jump, and the downward direction of
        // the descent remains set.
        EXPECT_EQ(f->s.walk_direction, 0);
        EXPECT_EQ(f->s.vertical_direction, 1);
    }
}

// A ledge k rows above the take-off floor, over the hero's centre column: landed on in
// the jump's tick 22 - k; from 10 rows up he is past it before the landing test starts.
TEST(Jumping, LandsOnALedgeAboveTheTakeOffFloor) {
    struct Case {
        int rise;
        int ticks;
        float y;
    };
    // Standing y is the ledge's row less 12. With a rise of 5 he peaks at 127 in tick 11 and is
    // back at 133 in tick 17. With 10 he is level at 128 in tick 12 but lands only in tick 13, one
    // row lower at 129. With 11 he is already two rows too low in tick 13 and falls through to the
    // lower floor.
    const std::vector<Case> cases = {
        {1, 21, 137}, {5, 17, 133}, {9, 13, 129}, {10, 13, 129}, {11, 22, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->bare_stage();
        draw_platform(f->m.video, 100, 200, 150);
        draw_platform(f->m.video, 120, 160, 150 - c.rise);
        f->use_keyboard();
        f->place_hero(137, 138);
        f->host.key_before_tick(1, keys::space);
        // This tick only takes off, so the count returned by the next run is purely that of the
        // jump's own ticks.
        f->tick();
        const auto run = f->run_until_state(hero::standing, 30);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(run.ticks, c.ticks);
        EXPECT_EQ(f->s.hero_y, c.y);
    }
}

TEST(Jumping, DoesNotRiseAboveTheTopOfTheScreen) {
    HeroFixture f;
    f.enter_room(1);
    f.bare_stage();
    draw_platform(f.m.video, 20, 60, 17);
    f.use_keyboard();
    f.place_hero(30, 5);
    f.host.key_before_tick(1, keys::space);
    f.tick();
    // The ceiling does not shorten the rise: he reaches 0 in tick 5 and is held there until tick
    // 11, then descends. Starting only 5 rows from the top, he is therefore back on the ledge in
    // tick 16 instead of 22.
    const std::vector<float> heights = {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    for (float y : heights) {
        f.tick();
        EXPECT_EQ(f.s.hero_y, y);
        EXPECT_EQ(f.s.hero_state, hero::jumping);
    }
    f.tick();
    EXPECT_EQ(f.s.hero_y, 5);
    EXPECT_EQ(f.s.hero_state, hero::standing);
}

// A ledge from x 100 to 150 on row 60 (hero y 48) and a wide one k rows lower.
TEST(Falling, TheHeightsThatKill) {
    struct Case {
        const char* name;
        bool jumps_off;
        int drop;  // rows from the upper ledge's top down to the lower one's
        float fall_counter;
        bool dies;
    };
    // A fall counter of 28 kills and 27 does not. Walking off, every row counts, so the counter
    // equals the drop. Jumping off, the jump itself lasts 24 ticks and ends two rows below the
    // take-off height before counting begins, so a drop of 29 gives 27 and one of 30 gives 28.
    const std::vector<Case> cases = {
        {"walk off 27 rows", false, 27, 27, false},
        {"walk off 28 rows", false, 28, 28, true},
        {"jump off 29 rows", true, 29, 27, false},
        {"jump off 30 rows", true, 30, 28, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->bare_stage();
        draw_platform(f->m.video, 100, 150, 60);
        draw_platform(f->m.video, 60, 260, 60 + c.drop);
        f->use_keyboard();
        f->place_hero(c.jumps_off ? 130 : 146, 48);
        f->host.key_before_tick(1, keys::right);
        if (c.jumps_off) f->host.key_before_tick(2, keys::space);

        auto run = f->run_until_state(hero::falling, 40);
        ASSERT_FALSE(run.handed_over());
        ASSERT_EQ(f->s.hero_state, hero::falling);
        // Walking off, the tick that starts the fall also moves him down a row and counts it; a
        // jump that runs out only changes the state, with the counter at 0.
        EXPECT_EQ(f->s.fall_counter, c.jumps_off ? 0 : 1);

        run = f->run_until_state(hero::standing, 60);
        EXPECT_EQ(f->s.hero_y, 48 + c.drop);
        EXPECT_EQ(f->s.fall_counter, c.fall_counter);
        // A fatal landing also leaves him standing; only the handover tells it apart from a
        // survived one.
        EXPECT_EQ(f->s.hero_state, hero::standing);
        EXPECT_EQ(run.handed_over(), c.dies);
        if (c.dies) {
            EXPECT_EQ(run.last.screen, Screen::DeathLongFall);
        }
        // A fall out of a jump keeps its sideways direction even past the landing, whereas walking
        // off an edge clears it when the fall starts.
        EXPECT_EQ(f->s.walk_direction, c.jumps_off ? 1 : 0);
    }
}

TEST(Jumping, ALandingOnTheLastTickStillBecomesAFall) {
    HeroFixture f;
    f.enter_room(1);
    f.bare_stage();
    draw_platform(f.m.video, 100, 150, 60);
    draw_platform(f.m.video, 152, 220, 62);  // two rows below the take-off floor
    f.use_keyboard();
    f.place_hero(140, 48);
    f.host.key_before_tick(1, keys::right);
    f.host.key_before_tick(2, keys::space);
    // One tick walks him to 141, one takes off, and 24 jump ticks carry him to x 165 and y 50,
    // exactly level with the second ledge. The cleared walk direction shows that the landing was
    // noticed although the state becomes falling.
    f.run_ticks(2 + 24);
    EXPECT_EQ(f.s.jump_counter, 24);
    EXPECT_EQ(f.s.hero_state, hero::falling);
    EXPECT_EQ(f.s.fall_counter, 0);
    EXPECT_EQ(f.s.walk_direction, 0);
    EXPECT_EQ(f.s.hero_y, 50);
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.hero_y, 51);  // his feet in the ledge's top row
    // With the direction cleared, the extra falling tick moves him down only, so x remains 165.
    EXPECT_EQ(f.s.hero_x, 165);
}

// Nothing under the hero: the bottom test fires where the vertical direction says, and
// the hero is left erased.
TEST(Falling, TheBottomOfTheScreenDependsOnTheVerticalDirection) {
    struct Case {
        const char* name;
        float state;
        float vertical_direction;
        float start_y;
        float last_y;
    };
    // For the falling rows the last y is 181 minus the vertical direction: 180, 181 and 182. The
    // jumping row starts with 0 but ends at 180, like a fall after a descent.
    const std::vector<Case> cases = {
        {"falling after a descent", hero::falling, 1, 150, 180},
        {"falling with no direction", hero::falling, 0, 150, 181},
        {"falling after a climb up", hero::falling, -1, 150, 182},
        {"jumping", hero::jumping, 0, 170, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->bare_stage();
        f->place_hero(20, c.start_y);
        f->s.hero_state = c.state;
        f->s.vertical_direction = c.vertical_direction;
        f->s.fall_counter = 0;
        f->s.jump_counter = 0;
        const auto run = f->run_ticks(80);
        ASSERT_TRUE(run.handed_over());
        // Falling from 150 takes him 30 rows or more, beyond the count that kills on landing, yet
        // the bottom decides the screen because he never lands.
        EXPECT_EQ(run.last.screen, Screen::DeathBottom);
        EXPECT_EQ(f->s.hero_y, c.last_y);
        // The columns his image covers are checked over the full height, so a trace left anywhere
        // along his path fails too.
        for (int y = 0; y < 200; ++y)
            for (int x = 20; x < 27; ++x) ASSERT_EQ(f->pixel(x, y), 0) << x << "," << y;
    }
}

TEST(Falling, KeysPressedWhileFallingAreLost) {
    HeroFixture f;
    f.enter_room(1);
    f.bare_stage();
    draw_platform(f.m.video, 100, 150, 60);
    draw_platform(f.m.video, 60, 260, 80);
    f.use_keyboard();
    f.place_hero(146, 48);
    f.host.key_before_tick(1, keys::right);
    f.run_until_state(hero::falling, 10);
    // Booked relative to the ticks already started so that it falls in mid-air: the drop is 20
    // rows and only the first is behind him.
    f.host.key_before_tick(f.m.ticks_started() + 2, keys::left);
    f.run_until_state(hero::standing, 30);
    ASSERT_EQ(f.s.hero_y, 68);
    // Five standing ticks give a key that had been kept the chance to start a walk to the left.
    f.run_ticks(5);
    EXPECT_EQ(f.s.hero_x, 148);
    EXPECT_EQ(f.s.walk_direction, 0);
}

TEST(Falling, ASlantingFallTurnsAtTheScreenEdge) {
    HeroFixture f;
    f.enter_room(1);
    f.bare_stage();
    f.place_hero(1, 100);
    f.s.hero_state = hero::falling;
    f.s.walk_direction = -1;
    // In a fall he gets as far as 0 before turning, one pixel further than a walking hero, and the
    // reversed direction persists.
    for (float x : {0.0f, 1.0f, 2.0f}) {
        f.tick();
        EXPECT_EQ(f.s.hero_x, x);
    }
    EXPECT_EQ(f.s.walk_direction, 1);
}

}  // namespace
}  // namespace kib
