// The main tick's steps in their order: oxygen, the floor and key tests, the contact
// test before the robot moves, one robot, then the hero's step.
#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.hpp"

namespace kib {
namespace {

using testing::GameFixture;

// Room 1 at the given level, played from the keyboard, the hero standing at his start
// on the floor and the robots far above him.
struct Room1 : GameFixture {
    explicit Room1(float level = 1) {
        set_level(level);
        s.control_mode = keyboard_control;
        EXPECT_EQ(enter_room(1), Screen::Play);
    }
    void move_robot(int i, float x, float y) {
        m.video.put_image(px(s.robot_x[i]), px(s.robot_y[i]), g.sprites.robot);
        s.robot_x[i] = x;
        s.robot_y[i] = y;
        m.video.put_image(px(x), px(y), g.sprites.robot);
    }
    void put_key_at_hero() { m.video.put_image(px(s.hero_x), px(s.hero_y), g.sprites.key); }
};

TEST(MainTick, OxygenCountsEveryTickWarnsAt2500AndRunsOutAt3000) {
    struct Case {
        float oxygen_before;
        float sound_flag;
        bool runs_out;
        bool warning;
    };
    const Case cases[] = {
        {0, 1, false, false},     {2498, 1, false, false}, {2499, 1, false, true},
        {2499, -2, false, false}, {2500, 1, false, false}, {2998, 1, false, false},
        {2999, 1, true, false},   {2999, -2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "oxygen " << c.oxygen_before << ", sound " << c.sound_flag);
        Room1 f(5);
        f.s.sound_flag = c.sound_flag;
        f.s.oxygen_counter = c.oxygen_before;
        const GameState before = f.s;
        const std::uint64_t draws = f.m.random.draws();

        const TickStep step = f.tick();

        EXPECT_EQ(f.s.oxygen_counter, c.oxygen_before + 1);
        EXPECT_EQ(step.hands_over(), c.runs_out);
        if (c.runs_out) {
            EXPECT_EQ(step.screen, Screen::DeathOxygen);
            // Nothing else happened in that tick.
            EXPECT_EQ(f.s.robot_turn, before.robot_turn);
            EXPECT_EQ(f.s.robot_x, before.robot_x);
            EXPECT_EQ(f.m.random.draws(), draws);
        } else {
            EXPECT_EQ(f.s.robot_turn, 1);
            EXPECT_EQ(f.m.random.draws(), draws + 1);
        }
        // The warning is four notes in the background; the tick does not wait for them.
        EXPECT_EQ(f.m.sound_queue.size(f.m.clock.now()), c.warning ? 4u : 0u);
    }
}

TEST(MainTick, OxygenRunsOutBeforeARobotCanCatch) {
    Room1 f;
    f.move_robot(0, f.s.hero_x + 2, f.s.hero_y);
    f.s.oxygen_counter = 2999;
    EXPECT_EQ(f.tick().screen, Screen::DeathOxygen);
}

TEST(MainTick, AStandingHeroWithNoFloorFallsInTheSameTick) {
    Room1 f;
    f.place_hero(45, 100);  // nothing under him
    f.s.walk_direction = 1;
    f.s.fall_counter = 20;
    EXPECT_FALSE(f.tick().hands_over());
    EXPECT_EQ(f.s.hero_state, hero::falling);
    EXPECT_EQ(f.s.walk_direction, 0);
    // The falling step of the same tick: one row down, the first tick of the fall.
    EXPECT_EQ(f.s.fall_counter, 1);
    EXPECT_EQ(f.s.hero_x, 45);
    EXPECT_EQ(f.s.hero_y, 101);
}

TEST(MainTick, OnlyAHeroStillStandingAfterTheFloorTestTakesAKey) {
    struct Case {
        const char* name;
        float hero_y;  // 179 stands on room 1's floor
        float state;
        bool taken;
    };
    const Case cases[] = {
        {"standing on the floor", 179, hero::standing, true},
        {"standing in mid-air starts to fall first", 100, hero::standing, false},
        {"climbing", 179, hero::climbing, false},
        {"jumping", 179, hero::jumping, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room1 f;
        f.place_hero(45, c.hero_y);
        f.s.hero_state = c.state;
        f.put_key_at_hero();
        f.tick();
        EXPECT_EQ(f.s.keys_taken, c.taken ? 1 : 0);
        EXPECT_EQ(f.s.score, c.taken ? 250 : 0);
    }
}

TEST(MainTick, AKeyIsTakenOnlyAtExactlyTheHerosPosition) {
    for (float offset : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
        Room1 f;
        f.m.video.put_image(px(f.s.hero_x + offset), px(f.s.hero_y), f.g.sprites.key);
        f.tick();
        EXPECT_EQ(f.s.keys_taken, offset == 0 ? 1 : 0) << "key " << offset << " from the hero";
    }
}

TEST(MainTick, TheKeyIsTakenBeforeTheRobotsAreTested) {
    Room1 f;
    f.put_key_at_hero();
    // Seven rows above him: touching, but clear of the pixels under his feet.
    f.move_robot(0, f.s.hero_x, f.s.hero_y - 7);
    const TickStep step = f.tick();
    EXPECT_EQ(step.screen, Screen::DeathCaught);
    EXPECT_EQ(f.s.keys_taken, 1);
    EXPECT_EQ(f.s.score, 250);
}

TEST(MainTick, ContactIsTestedWithThePositionsBeforeTheRobotMoves) {
    // At level 2 robot 1 turns towards the hero on his row and steps one pixel closer.
    Room1 f(2);
    f.move_robot(0, f.s.hero_x + 4, f.s.hero_y);
    const TickStep first = f.tick();
    EXPECT_FALSE(first.hands_over());
    EXPECT_EQ(f.s.robot_x[0], f.s.hero_x + 3);
    const TickStep second = f.tick();
    EXPECT_EQ(second.screen, Screen::DeathCaught);
    EXPECT_EQ(f.host.ticks_ended, 2);
}

TEST(MainTick, EveryStateOutsideTheKnownOnesActsAsStanding) {
    struct Case {
        float state;
        bool reads_keys;
    };
    const Case cases[] = {
        {hero::standing, true}, {5, true}, {7, true}, {-1, true}, {hero::falling, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hero state " << c.state);
        Room1 f;
        f.s.hero_state = c.state;
        f.m.keyboard.push(keys::escape);
        const TickStep step = f.tick();
        EXPECT_EQ(step.hands_over(), c.reads_keys);
        // The robot's turn comes before the hero's step.
        EXPECT_EQ(f.s.robot_turn, 1);
        if (c.reads_keys) {
            EXPECT_EQ(step.screen, Screen::Menu);
        }
    }
}

TEST(MainTick, TheGeneratorIsDrawnOncePerTickWhenRobotsFire) {
    for (float level : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        Room1 f(level);
        Random expected = f.m.random;
        const bool fire = f.s.robots_fire == 1;
        for (int i = 0; i < 40; ++i) {
            ASSERT_FALSE(f.tick().hands_over());
            if (fire) expected.random_fraction();
            EXPECT_EQ(f.m.random.state(), expected.state()) << "tick " << i + 1;
        }
        EXPECT_EQ(f.m.random.draws(), expected.draws());
    }
}

TEST(MainTick, RoomPlayRunsTicksUntilOneHandsOver) {
    Room1 f;
    f.s.oxygen_counter = 2990;
    const std::uint64_t started = f.m.ticks_started();
    const Micros before = f.m.clock.now();

    EXPECT_EQ(room_play(f.g), Screen::DeathOxygen);

    EXPECT_EQ(f.m.ticks_started() - started, 10u);
    EXPECT_EQ(f.host.ticks_ended, 10);
    EXPECT_EQ(f.host.count(CheckPoint::TickStart), 10u);
    // The tick that hands over takes no tick's time.
    EXPECT_EQ(f.m.clock.now() - before, 9 * timing::main_tick_us);
    EXPECT_FALSE(f.m.in_play());
}

}  // namespace
}  // namespace kib
