// Room 4's invisible ladders: every spot with its strict bounds, the full climbs they
// start, the joystick's late stick reading, and the extra award with its show.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::FakeHost;
using testing::HeroFixture;

struct Spot {
    float x_above, x_below;  // hero x strictly between them
    float y;
    float direction;  // -1 up, +1 down
};

// Every spot is the top of a ledge, so a hero just outside one simply stands there.
const std::vector<Spot> spots = {
    {66, 70, 97, -1}, {0, 4, 176, -1}, {85, 89, 176, -1},  {273, 277, 178, -1}, {307, 311, 129, -1},
    {66, 70, 52, 1},  {0, 4, 47, 1},   {273, 277, 151, 1}, {307, 311, 56, 1},
};

// One tick after the arrow: an invisible climb has made two moves (the device's first
// and the climbing step's), anywhere else nothing happens.
TEST(InvisibleLadders, EverySpotAndItsStrictBounds) {
    for (const Spot& spot : spots) {
        for (float x : {spot.x_above, spot.x_above + 1, spot.x_below - 1, spot.x_below}) {
            const bool inside = spot.x_above < x && x < spot.x_below;
            SCOPED_TRACE(::testing::Message() << "x " << x << " y " << spot.y);
            auto f = std::make_unique<HeroFixture>();
            f->enter_room(4);
            f->remove_keys();
            f->use_keyboard();
            f->s.typed_code = "X-TRA";
            f->place_hero(x, spot.y);
            f->host.key_before_tick(1, spot.direction < 0 ? keys::up : keys::down);
            EXPECT_FALSE(f->tick().hands_over());
            EXPECT_EQ(f->s.hero_x, x);
            if (inside) {
                EXPECT_EQ(f->s.hero_state, hero::climbing);
                EXPECT_EQ(f->s.vertical_direction, spot.direction);
                EXPECT_EQ(f->s.hero_y, spot.y + 2 * spot.direction);
            } else {
                EXPECT_EQ(f->s.hero_state, hero::standing);
                EXPECT_EQ(f->s.hero_y, spot.y);
                EXPECT_EQ(f->s.walk_direction, 0);
            }
        }
    }
}

TEST(InvisibleLadders, TheClimbsEndOnTheNextLedge) {
    struct Case {
        float x, y;
        float direction;  // -1 up, +1 down
        float end_y;
    };
    const std::vector<Case> cases = {
        {68, 97, -1, 52},   {2, 176, -1, 47}, {87, 176, -1, 138}, {275, 178, -1, 151},
        {309, 129, -1, 56}, {2, 47, 1, 176},  {275, 151, 1, 178}, {309, 56, 1, 129},
    };
    for (const Case& c : cases) {
        for (bool keyboard : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << c.x << "," << c.y << (keyboard ? " keyboard" : " joystick"));
            auto f = std::make_unique<HeroFixture>();
            f->enter_room(4);
            f->remove_keys();
            f->place_hero(c.x, c.y);
            f->use_control(keyboard);
            f->climb_before_tick(1, c.direction);
            if (!keyboard) {
                // The stick is seen by the device one tick late.
                f->tick();
                ASSERT_EQ(f->s.hero_state, hero::standing);
            }
            f->tick();
            ASSERT_EQ(f->s.hero_state, hero::climbing);
            const auto run = f->run_until_state(hero::standing, 200);
            EXPECT_FALSE(run.handed_over());
            EXPECT_EQ(f->s.hero_state, hero::standing);
            EXPECT_EQ(f->s.hero_y, c.end_y);
            EXPECT_EQ(f->s.hero_x, c.x);
        }
    }
}

TEST(InvisibleLadders, ATypedCapitalHIsNoRequest) {
    HeroFixture f;
    f.enter_room(4);
    f.use_keyboard();
    f.place_hero(68, 97);
    f.host.key_before_tick(1, "H");
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.hero_y, 97);
}

TEST(InvisibleLadders, ElsewhereTheArrowsWorkAsInAnyRoom) {
    HeroFixture f;
    f.enter_room(4);
    f.use_keyboard();
    f.place_hero(141, 97);  // at the foot of the visible ladder at x 141
    f.host.key_before_tick(1, keys::up);
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::climbing);
    EXPECT_EQ(f.s.hero_y, 97);  // a visible climb moves from the next tick on
}

// The device reads the stick y sampled by the previous tick's step.
TEST(InvisibleLadders, TheJoystickIsSeenOneTickLate) {
    HeroFixture f;
    f.enter_room(4);
    f.use_joystick();
    f.place_hero(68, 97);
    f.host.stick_before_tick(1, 70, 0);
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.hero_y, 97);
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::climbing);
    EXPECT_EQ(f.s.hero_y, 95);
}

// The award show step by step: the game's background colour, and the colour the screen
// shows at (0, 0), a pixel of colour 0.
struct AwardShow {
    std::vector<int> colours;
    std::set<int> shown_corner;

    void watch(FakeHost& host) {
        host.on_check = [this](Machine& machine, CheckPoint where) {
            if (where != CheckPoint::AwardStep) return;
            colours.push_back(machine.video.background_colour());
            std::vector<std::uint8_t> rgb;
            machine.video.render_rgb(rgb);
            shown_corner.insert(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        };
    }
};

struct AwardCase {
    const char* name;
    std::string typed_code;
    float points;
};

// Down arrow at (68, 52).
TEST(ExtraAward, PaidOnlyWithAnEmptyTypedCode) {
    const std::vector<AwardCase> cases = {
        {"nothing typed", "", 10000},
        {"characters typed at the menu", "AB", 0},
        {"already paid in this game", "X-TRA", 0},
    };
    for (const AwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        AwardShow recorded;
        f->enter_room(4);
        recorded.watch(f->host);
        f->use_keyboard();
        f->s.typed_code = c.typed_code;
        f->s.score = 750;
        f->place_hero(68, 52);
        f->host.key_before_tick(1, keys::down);
        EXPECT_FALSE(f->tick().hands_over());
        EXPECT_EQ(f->s.robot_turn, 0);  // no robot moved in the award's tick

        EXPECT_EQ(f->s.score, 750 + c.points);
        EXPECT_EQ(f->s.typed_code, "X-TRA");
        ASSERT_FALSE(f->host.screens.empty());
        EXPECT_EQ(f->host.screens.back().screen, "award");
        std::vector<int> show;
        for (int cycle = 0; cycle < 20; ++cycle)
            for (int shade = 0; shade < 16; ++shade) show.push_back(shade);
        EXPECT_EQ(recorded.colours, show);
        EXPECT_EQ(f->m.video.background_colour(), 0);
        EXPECT_EQ(f->s.hero_state, hero::climbing);
        EXPECT_EQ(f->s.hero_y, 54);

        // The climb goes on down to the ledge at hero y 97.
        const auto run = f->run_until_state(hero::standing, 100);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.hero_y, 97);
    }
}

TEST(ExtraAward, ASecondShowInTheSameGamePaysNothing) {
    HeroFixture f;
    f.enter_room(4);
    f.use_keyboard();
    f.place_hero(68, 52);
    f.host.key_before_tick(1, keys::down);
    f.run_until_state(hero::standing, 100);  // down at hero y 97
    ASSERT_EQ(f.s.hero_y, 97);
    EXPECT_EQ(f.s.score, 10000);

    f.host.key_before_tick(f.m.ticks_started() + 1, keys::up);
    f.tick();
    f.run_until_state(hero::standing, 100);  // back up at hero y 52
    ASSERT_EQ(f.s.hero_y, 52);

    f.host.key_before_tick(f.m.ticks_started() + 1, keys::down);
    f.tick();
    EXPECT_EQ(f.s.score, 10000);
    int awards = 0;
    for (const ScreenChange& change : f.host.screens) awards += change.screen == "award";
    EXPECT_EQ(awards, 2);
}

// --no-flash: the game's colours run through the show as ever, but what is shown stays
// dark, and only for the show.
TEST(ExtraAward, NoFlashKeepsTheShownScreenDarkDuringTheShowOnly) {
    for (bool no_flash : {false, true}) {
        SCOPED_TRACE(no_flash ? "--no-flash" : "flashing");
        HeroFixture f;
        AwardShow show;
        f.g.options.no_flash = no_flash;
        f.enter_room(4);
        show.watch(f.host);
        f.use_keyboard();
        f.place_hero(68, 52);
        f.host.key_before_tick(1, keys::down);
        f.tick();
        EXPECT_EQ(std::set<int>(show.colours.begin(), show.colours.end()).size(), 16u);
        EXPECT_EQ(show.shown_corner.size(), no_flash ? 1u : 16u);
        EXPECT_FALSE(f.m.video.background_held_black());
    }
}

}  // namespace
}  // namespace kib
