// The player's control of a standing hero: keys that latch or step, keys that stop him,
// the joystick's dead zone and priorities, and the keys a busy hero throws away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/hero.hpp"
#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

// Scripts input against tick numbers and checks where the hero ends up, which state he is in and
// whether he keeps walking. The play tests enter room 1 and choose a control before any tick runs,
// then book keys or stick positions on the fixture's host, which hands them over just before the
// tick they name, the first being tick 1. The keyboard and joystick tables feed one loop each,
// with a fresh fixture per row so that tick numbers and hero state start over. The last test calls
// the key normalising function directly, without a room.
struct KeyPress {
    std::uint64_t tick;
    std::string key;
};

// The last two fields are expectations after all the ticks have run. A walk of 1 or -1 means the
// key latched and he is still walking, and 0 means he took a single step or was stopped.
struct KeyboardCase {
    const char* name;
    float start_x;
    std::vector<KeyPress> keys;
    int ticks;
    float x;
    float walk;
};

// Room 1's floor: the hero starts at (45, 179) with nothing above or below him.
TEST(KeyboardStanding, KeysMoveLatchOrStopTheHero) {
    // A latched key moves him in the tick that reads it, so Right over 5 ticks takes 45 to 50,
    // while a step key moves him once. In the stopping rows he walks in ticks 1 and 2, reaching
    // 47, and the key in tick 3 stops him before he moves again.
    const std::vector<KeyboardCase> cases = {
        {"Left latches", 45, {{1, keys::left}}, 5, 40, -1},
        {"Right latches", 45, {{1, keys::right}}, 5, 50, 1},
        {"End steps one pixel", 45, {{1, keys::end}}, 5, 44, 0},
        {"PgDn steps one pixel", 45, {{1, keys::page_down}}, 5, 46, 0},
        {"typed K walks left", 45, {{1, "K"}}, 5, 40, -1},
        {"typed M walks right", 45, {{1, "M"}}, 5, 50, 1},
        {"typed O steps left", 45, {{1, "O"}}, 5, 44, 0},
        {"typed Q steps right", 45, {{1, "Q"}}, 5, 46, 0},
        {"two End presses", 45, {{1, keys::end}, {3, keys::end}}, 5, 43, 0},
        {"Up with no ladder stops", 45, {{1, keys::right}, {3, keys::up}}, 6, 47, 0},
        {"Down with no ladder stops", 45, {{1, keys::right}, {3, keys::down}}, 6, 47, 0},
        {"another key stops", 45, {{1, keys::right}, {3, "a"}}, 6, 47, 0},
    };
    for (const KeyboardCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->use_keyboard();
        f->place_hero(c.start_x, 179);
        for (const KeyPress& press : c.keys) f->host.key_before_tick(press.tick, press.key);
        const auto run = f->run_ticks(c.ticks);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.hero_x, c.x);
        EXPECT_EQ(f->s.hero_y, 179);
        EXPECT_EQ(f->s.walk_direction, c.walk);
        EXPECT_EQ(f->s.hero_state, hero::standing);
    }
}

// The turn is latched too: having reached 1 he walks on to the right by himself, with no further
// key.
TEST(KeyboardStanding, WalkingLeftFromTheEdgeTurnsAtXOne) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(3, 179);
    f.host.key_before_tick(1, keys::left);
    const std::vector<float> expected = {2, 1, 2, 3, 4};
    for (float x : expected) {
        f.tick();
        EXPECT_EQ(f.s.hero_x, x);
    }
}

TEST(Standing, EscLeavesPlayForTheMenu) {
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "joystick");
        HeroFixture f;
        f.enter_room(1);
        f.use_control(keyboard);
        f.host.key_before_tick(2, keys::escape);
        // The first tick must not hand over, which shows that the menu request comes from the key
        // booked for tick 2 and not from entering the room.
        EXPECT_FALSE(f.tick().hands_over());
        const TickStep step = f.tick();
        EXPECT_TRUE(step.hands_over());
        EXPECT_EQ(step.screen, Screen::Menu);
    }
}

TEST(Standing, SpaceStartsAJumpAndKeepsTheWalk) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.host.key_before_tick(1, keys::right);
    f.host.key_before_tick(2, keys::space);
    // Tick 1 walks him from 45 to 46; tick 2 only switches the state, leaving the counter at 0 and
    // his position alone.
    f.run_ticks(2);
    EXPECT_EQ(f.s.hero_state, hero::jumping);
    EXPECT_EQ(f.s.jump_counter, 0);
    EXPECT_EQ(f.s.walk_direction, 1);
    EXPECT_EQ(f.s.hero_x, 46);  // the jump itself moves him from the next tick on
}

// Keys pressed in the air are polled and lost, Esc too.
TEST(Standing, KeysPressedWhileJumpingAreLost) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.host.key_before_tick(1, keys::space);
    f.host.key_before_tick(3, keys::escape);
    f.host.key_before_tick(5, keys::left);
    // The jump occupies ticks 2 to 23, so both later keys arrive in the air. The remaining ticks
    // up to 30 are spent standing, where a key that had been kept would open the menu or start a
    // walk.
    const auto run = f.run_ticks(30);
    EXPECT_FALSE(run.handed_over());
    EXPECT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.hero_x, 45);
    EXPECT_EQ(f.s.walk_direction, 0);
}

// Keyboard: Esc is a key like any other to a climber and stops him. Joystick: the
// climbing step polls no key, so Esc waits for the standing step after the climb.
TEST(Climbing, EscPressedWhileClimbing) {
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "joystick");
        HeroFixture f;
        f.enter_room(1);
        f.place_hero(69, 28);
        // The control has to be chosen before the climb is booked, because the booking looks at
        // the current mode to decide between a key and the stick.
        f.use_control(keyboard);
        f.climb_before_tick(1, 1);
        f.host.key_before_tick(5, keys::escape);
        const auto run = f.run_ticks(60);
        if (keyboard) {
            EXPECT_FALSE(run.handed_over());
            EXPECT_EQ(f.s.hero_state, hero::climbing);
            // Tick 1 only starts the climb, ticks 2 to 4 move him from 28 to 31, and Esc stops him
            // in tick 5.
            EXPECT_EQ(f.s.hero_y, 31);
        } else {
            ASSERT_TRUE(run.handed_over());
            EXPECT_EQ(run.last.screen, Screen::Menu);
            // The stick moves him in tick 1 already, so the 45 rows from 28 to 73 end in tick 45.
            EXPECT_EQ(run.ticks, 46);  // the tick after he lands at hero y 73
            EXPECT_EQ(f.s.hero_y, 73);
        }
    }
}

// One tick of stick input: the starting place, the stick and trigger during that tick, then the
// position, state and walk direction expected after it.
struct StickCase {
    const char* name;
    float start_x, start_y;
    float stick_x, stick_y;
    bool trigger;
    float x, y, state, walk;
};

// Room 1: the floor at (45, 179), the foot of the ladder at x 69 on the ledge at row
// 172 (hero y 160) and the top of the ladder at x 69 on the ledge at row 40 (hero y 28).
TEST(JoystickStanding, DeadZoneThresholdsAndPriorities) {
    // Rows come in pairs on either side of a threshold: 19 and 121 act, 20 and 120 do not.
    // Diagonals are tried at a ladder's end, where the vertical part alone would climb, to show
    // that walking wins. A stick walk leaves the walk direction at 0, but with the trigger the
    // direction is stored for the jump and x stays at 45 in that tick.
    const std::vector<StickCase> cases = {
        {"x 19 walks left", 45, 179, 19, 70, false, 44, 179, hero::standing, 0},
        {"x 20 is dead zone", 45, 179, 20, 70, false, 45, 179, hero::standing, 0},
        {"x 120 is dead zone", 45, 179, 120, 70, false, 45, 179, hero::standing, 0},
        {"x 121 walks right", 45, 179, 121, 70, false, 46, 179, hero::standing, 0},
        {"y 19 climbs at once", 69, 160, 70, 19, false, 69, 159, hero::climbing, 0},
        {"y 20 does not climb", 69, 160, 70, 20, false, 69, 160, hero::standing, 0},
        {"y 121 climbs down at once", 69, 28, 70, 121, false, 69, 29, hero::climbing, 0},
        {"y 120 does not climb down", 69, 28, 70, 120, false, 69, 28, hero::standing, 0},
        {"y 19 with no ladder", 45, 179, 70, 19, false, 45, 179, hero::standing, 0},
        {"up-left walks, not climbs", 69, 160, 0, 0, false, 68, 160, hero::standing, 0},
        {"up-right walks, not climbs", 69, 160, 140, 0, false, 70, 160, hero::standing, 0},
        {"down-left walks, not climbs", 69, 28, 0, 140, false, 68, 28, hero::standing, 0},
        {"trigger jumps", 45, 179, 70, 70, true, 45, 179, hero::jumping, 0},
        {"right and trigger jump right", 45, 179, 140, 70, true, 45, 179, hero::jumping, 1},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->use_joystick();
        f->place_hero(c.start_x, c.start_y);
        f->host.stick_before_tick(1, c.stick_x, c.stick_y);
        f->host.button_before_tick(1, c.trigger);
        EXPECT_FALSE(f->tick().hands_over());
        EXPECT_EQ(f->s.hero_x, c.x);
        EXPECT_EQ(f->s.hero_y, c.y);
        EXPECT_EQ(f->s.hero_state, c.state);
        EXPECT_EQ(f->s.walk_direction, c.walk);
    }
}

TEST(JoystickStanding, TheHeroMovesOnlyWhileTheStickIsHeld) {
    HeroFixture f;
    f.enter_room(1);
    f.use_joystick();
    f.host.stick_before_tick(1, 0, 70);
    f.host.stick_before_tick(3, 70, 70);
    // The stick is to the left in ticks 1 and 2 and centred from tick 3, so he goes from 45 to 43
    // and stays there.
    f.run_ticks(5);
    EXPECT_EQ(f.s.hero_x, 43);
}

TEST(JoystickStanding, StickHeldLeftAtTheEdgeAlternatesBetweenOneAndTwo) {
    HeroFixture f;
    f.enter_room(1);
    f.use_joystick();
    f.place_hero(1, 179);
    f.host.stick_before_tick(1, 0, 70);
    // At 1 a push to the left moves him one pixel right, and from 2 the same push takes him back.
    // No turn is latched, unlike the keyboard walk at this edge.
    for (float x : {2.0f, 1.0f, 2.0f, 1.0f}) {
        f.tick();
        EXPECT_EQ(f.s.hero_x, x);
    }
}

TEST(NormaliseKey, ExtendedKeysKeepTheirScanCode) {
    struct Case {
        std::string key, normalised;
    };
    // An arrow key and its typed letter end up as the same string, which is why typing K walks
    // like Left. Plain keys and the empty string come through unchanged.
    const std::vector<Case> cases = {
        {keys::left, "K"}, {keys::right, "M"}, {keys::up, "H"},
        {keys::down, "P"}, {keys::end, "O"},   {keys::page_down, "Q"},
        {" ", " "},        {"\x1b", "\x1b"},   {"K", "K"},
        {"", ""},
    };
    // Taken by value because the key is rewritten in place and the table is const.
    for (Case c : cases) {
        normalise_key(c.key);
        EXPECT_EQ(c.key, c.normalised);
    }
}

}  // namespace
}  // namespace kib
