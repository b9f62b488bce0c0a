// Room 3's elevators: the pick-up as the hero walks into a shaft, the ride to the stop
// height, and the ninth column from the shaft's centre that drops him out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

struct ElevatorCase {
    const char* name;
    float start_x;       // on a ledge at row 151 (hero y 139) beside the shaft
    std::string in_key;  // walks him into the shaft
    float stop_y;
    int ride_ticks;       // from his start until the elevator stops him
    std::string out_key;  // walks him out again
    float out_x;          // where his centre column leaves the shaft
    float landing_y;
};

// Picked up in the fifth tick, when his centre column is one inside the shaft's outline;
// a Down arrow in that tick stops his walking inside the shaft.
TEST(Elevators, PickUpRideStopAndLeaveTheShaft) {
    const std::vector<ElevatorCase> cases = {
        {"left shaft goes up", 47, keys::right, 54, 89, keys::left, 48, 55},
        {"middle shaft goes down", 147, keys::right, 178, 43, keys::right, 166, 179},
        {"right shaft goes up", 267, keys::left, 54, 89, keys::right, 266, 55},
    };
    for (const ElevatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(3);
        f->use_keyboard();
        f->place_hero(c.start_x, 139);
        f->host.key_before_tick(1, c.in_key);
        f->host.key_before_tick(5, keys::down);
        f->run_ticks(4);
        EXPECT_EQ(f->s.hero_state, hero::standing);
        f->tick();
        ASSERT_EQ(f->s.hero_state, hero::riding);
        const float inside_x = f->s.hero_x;
        EXPECT_EQ(f->s.walk_direction, 0);
        EXPECT_EQ(f->s.hero_y, 139 + (c.stop_y < 139 ? -1 : 1));

        f->run_ticks(c.ride_ticks - 6);
        EXPECT_NE(f->s.hero_y, c.stop_y);
        f->tick();
        EXPECT_EQ(f->s.hero_y, c.stop_y);
        f->run_ticks(10);
        EXPECT_EQ(f->s.hero_y, c.stop_y);  // stopped, hanging there
        EXPECT_EQ(f->s.hero_x, inside_x);
        EXPECT_EQ(f->s.hero_state, hero::riding);

        f->host.key_before_tick(f->m.ticks_started() + 1, c.out_key);
        auto run = f->run_until_state(hero::falling, 30);
        ASSERT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.hero_x, c.out_x);
        EXPECT_EQ(f->s.hero_y, c.stop_y);
        EXPECT_EQ(f->s.walk_direction, 0);
        EXPECT_EQ(f->s.fall_counter, 0);

        run = f->run_until_state(hero::standing, 5);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.hero_y, c.landing_y);
        EXPECT_EQ(f->s.hero_x, c.out_x);
    }
}

TEST(Elevators, TheJoystickWalksARiderOnlyWhileHeld) {
    HeroFixture f;
    f.enter_room(3);
    f.use_joystick();
    f.place_hero(47, 139);  // beside the left shaft, as above
    f.host.stick_before_tick(1, 140, 70);
    f.host.stick_before_tick(6, 70, 70);
    f.run_ticks(5);
    ASSERT_EQ(f.s.hero_state, hero::riding);
    EXPECT_EQ(f.s.hero_x, 52);
    f.run_ticks(3);
    EXPECT_EQ(f.s.hero_x, 52);
    EXPECT_EQ(f.s.walk_direction, 0);
    EXPECT_EQ(f.s.hero_y, 135);  // carried up one pixel a tick since tick 5
}

TEST(Elevators, AJumpIntoAShaftEndsInARide) {
    HeroFixture f;
    f.enter_room(3);
    f.use_keyboard();
    f.place_hero(57, 100);
    f.s.hero_state = hero::jumping;
    f.s.jump_counter = 5;
    f.s.walk_direction = 1;
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::riding);
    EXPECT_EQ(f.s.hero_x, 58);
    EXPECT_EQ(f.s.hero_y, 99);
    EXPECT_EQ(f.s.jump_counter, 5);
}

TEST(Elevators, WalkingAlongTheFloorThroughAShaftStartsNothing) {
    HeroFixture f;
    f.enter_room(3);
    f.use_keyboard();
    f.host.key_before_tick(1, keys::left);  // from (283, 178) through the right shaft
    for (int t = 0; t < 40; ++t) {
        f.tick();
        ASSERT_EQ(f.s.hero_state, hero::standing);
    }
    EXPECT_EQ(f.s.hero_x, 243);
    EXPECT_EQ(f.s.hero_y, 178);
}

TEST(Elevators, AFallingHeroIsNotCaught) {
    HeroFixture f;
    f.enter_room(3);
    f.use_keyboard();
    f.place_hero(57, 100);  // inside the left shaft, nothing under him
    for (int t = 0; t < 5; ++t) {
        f.tick();
        EXPECT_EQ(f.s.hero_state, hero::falling);
    }
    EXPECT_EQ(f.s.hero_y, 105);
}

}  // namespace
}  // namespace kib
