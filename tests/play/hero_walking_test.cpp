// Walking over steps and climbing ladders: the step-up rule, a full climb down and up
// a ladder of room 1, a climb released halfway, and the ladder of room 5 that leads off
// the bottom of the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

// The ground on row 150 from x 100, raised by `rise` rows from x 150 on. The hero
// walks right from x 140 until his centre column is at 160.
TEST(Walking, StepsUpOnePixelButNotTwo) {
    struct Case {
        int rise;
        float y_after;
    };
    for (const Case& c : {Case{0, 138}, Case{1, 137}, Case{2, 138}, Case{3, 138}}) {
        SCOPED_TRACE(c.rise);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->bare_stage();
        f->m.video.fill_box(100, 150, 149, 151, 3);
        f->m.video.fill_box(150, 150 - c.rise, 200, 151, 3);
        f->use_keyboard();
        f->place_hero(140, 138);
        f->host.key_before_tick(1, keys::right);
        const auto run = f->run_ticks(17);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.hero_x, 157);
        EXPECT_EQ(f->s.hero_y, c.y_after);
        EXPECT_EQ(f->s.hero_state, hero::standing);
        EXPECT_EQ(f->s.walk_direction, 1);
    }
}

TEST(Walking, WalkingOffALedgeStartsAStraightFallInTheNextTick) {
    HeroFixture f;
    f.enter_room(1);
    f.bare_stage();
    draw_platform(f.m.video, 100, 150, 60);
    f.use_keyboard();
    f.place_hero(146, 48);
    f.host.key_before_tick(1, keys::right);
    f.tick();  // centre column 150, the ledge's last column
    EXPECT_EQ(f.s.hero_x, 147);
    f.tick();  // centre column 151
    EXPECT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.hero_x, 148);
    EXPECT_EQ(f.s.hero_y, 48);
    f.tick();  // the floor test finds nothing under him
    EXPECT_EQ(f.s.hero_state, hero::falling);
    EXPECT_EQ(f.s.walk_direction, 0);
    EXPECT_EQ(f.s.hero_x, 148);
    EXPECT_EQ(f.s.hero_y, 49);
}

// Room 1's ladder at x 69 joins the ledge on row 40 (hero y 28) and the ledge on row 85
// (hero y 73); its rungs stop at row 74.
TEST(Climbing, DownAndUpTheLadderOfRoomOne) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(69, 28);
    f.host.key_before_tick(1, keys::down);
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::climbing);
    EXPECT_EQ(f.s.vertical_direction, 1);
    EXPECT_EQ(f.s.hero_y, 28);  // the first move is the next tick's

    f.run_ticks(44);
    EXPECT_EQ(f.s.hero_state, hero::climbing);
    EXPECT_EQ(f.s.hero_y, 72);
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.hero_y, 73);
    EXPECT_EQ(f.s.walk_direction, 0);

    f.host.key_before_tick(47, keys::up);
    const auto run = f.run_until_state(hero::standing, 60);
    EXPECT_FALSE(run.handed_over());
    EXPECT_EQ(run.ticks, 46);
    EXPECT_EQ(f.s.hero_y, 28);
    EXPECT_EQ(f.s.hero_x, 69);
    EXPECT_EQ(f.s.vertical_direction, -1);  // kept after the climb
}

TEST(Climbing, AClimbStartedWhileWalkingArrivesWithWalkDirectionZero) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(67, 73);  // on the ledge at row 85, left of the ladder's foot
    f.host.key_before_tick(1, keys::right);
    f.host.key_before_tick(2, keys::up);
    f.run_ticks(2);
    ASSERT_EQ(f.s.hero_state, hero::climbing);
    EXPECT_EQ(f.s.walk_direction, 1);
    f.run_until_state(hero::standing, 60);
    EXPECT_EQ(f.s.hero_y, 28);
    EXPECT_EQ(f.s.walk_direction, 0);
    f.run_ticks(3);
    EXPECT_EQ(f.s.hero_x, 68);  // he stays where he arrived
}

TEST(Climbing, AReleasedClimbHangsInPlaceAndCanReverse) {
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "joystick");
        HeroFixture f;
        f.enter_room(1);
        f.place_hero(69, 28);
        f.use_control(keyboard);
        f.climb_before_tick(1, 1);
        f.climb_before_tick(12, 0);
        f.climb_before_tick(20, -1);
        f.run_ticks(15);
        EXPECT_EQ(f.s.hero_state, hero::climbing);
        const float hanging_at = f.s.hero_y;
        EXPECT_GT(hanging_at, 28);
        f.run_ticks(4);
        EXPECT_EQ(f.s.hero_y, hanging_at);  // the floor test leaves a climber alone
        f.run_ticks(3);
        EXPECT_EQ(f.s.hero_y, hanging_at - 3);
    }
}

// Room 5's ladder at x 213 hangs over nothing: below it the climb runs into the status
// line, here blanked, and the hero dies when his image would leave the screen.
TEST(Climbing, TheLadderOfRoomFiveLeadsOffTheBottomOfTheScreen) {
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "joystick");
        HeroFixture f;
        f.enter_room(5);
        f.m.video.fill_box(200, 192, 247, 199, 0);
        f.place_hero(213, 151);
        f.use_control(keyboard);
        f.climb_before_tick(1, 1);
        const auto run = f.run_ticks(60);
        ASSERT_TRUE(run.handed_over());
        EXPECT_EQ(run.last.screen, Screen::DeathBottom);
        EXPECT_EQ(f.s.hero_y, 188);
        for (int y = 188; y < 200; ++y)
            for (int x = 213; x < 220; ++x) EXPECT_EQ(f.pixel(x, y), 0) << x << "," << y;
    }
}

}  // namespace
}  // namespace kib
