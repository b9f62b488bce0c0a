// Room 2's slides: the drop into a slide, its direction read from the scenery, the ride
// down and the landing, and the cap end that lets the hero off at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

struct SlideCase {
    const char* name;
    float start_x, start_y;
    std::string key;  // pressed before the first tick, or none
    int ticks;        // until he stands again
    float x, y, walk;
};

// The slides of room 2 used here: straight down from (211, 126) onto the ledge on row
// 171; down to the right from (102, 60) and down to the left from (185, 59), both onto
// the ledge on row 90.
TEST(Slides, TheHeroSlidesDownAndLandsOnTheLedgeBelow) {
    const std::vector<SlideCase> cases = {
        {"straight down", 210, 113, "", 46, 210, 159, 0},
        {"walked into", 222, 113, keys::left, 56, 212, 159, 0},
        {"down to the right", 100, 47, "", 31, 131, 78, 1},
        {"down to the left", 184, 46, "", 32, 152, 78, -1},
        {"off at the cap's end at once", 103, 47, "", 1, 104, 48, 1},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(2);
        f->use_keyboard();
        f->place_hero(c.start_x, c.start_y);
        if (!c.key.empty()) f->host.key_before_tick(1, c.key);
        if (c.ticks > 1) {
            f->run_ticks(c.ticks - 1);
            EXPECT_EQ(f->s.hero_state, hero::sliding);
        }
        const auto run = f->run_ticks(1);
        EXPECT_FALSE(run.handed_over());
        EXPECT_EQ(f->s.hero_state, hero::standing);
        EXPECT_EQ(f->s.hero_x, c.x);
        EXPECT_EQ(f->s.hero_y, c.y);
        EXPECT_EQ(f->s.walk_direction, c.walk);
    }
}

TEST(Slides, KeysPressedOnASlideAreLost) {
    HeroFixture f;
    f.enter_room(2);
    f.use_keyboard();
    f.place_hero(210, 113);
    f.host.key_before_tick(3, keys::escape);
    f.host.key_before_tick(5, keys::right);
    const auto run = f.run_ticks(50);
    EXPECT_FALSE(run.handed_over());
    EXPECT_EQ(f.s.hero_x, 210);
    EXPECT_EQ(f.s.hero_y, 159);
    EXPECT_EQ(f.s.walk_direction, 0);
}

TEST(Slides, AJumpAcrossASlideTopStartsNothing) {
    HeroFixture f;
    f.enter_room(2);
    f.use_keyboard();
    f.place_hero(210, 113);
    f.s.hero_state = hero::jumping;
    f.s.jump_counter = 0;
    f.tick();
    EXPECT_EQ(f.s.hero_state, hero::jumping);
    EXPECT_EQ(f.s.hero_y, 112);
}

// A magenta run under the hero's centre column on row 151 and, on row 152, magenta at
// some of the columns just left of and right of the run's end (column 104). The first of
// +1, 0, -1 whose column is magenta gives the direction; none sends him sliding at once
// the way he was walking, and no robot moves in that tick.
TEST(Slides, TheDirectionIsReadFromTheRowBelowTheCapsEnd) {
    struct Case {
        const char* name;
        std::vector<int> magenta;  // columns on row 152
        float walk;
        bool robot_moved;
    };
    const std::vector<Case> cases = {
        {"right and straight", {105, 104, 103}, 1, true},
        {"straight and left", {104, 103}, 0, true},
        {"left only", {103}, -1, true},
        {"none", {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(2);
        f->bare_stage();
        f->m.video.draw_line(90, 150, 130, 150, 3);
        f->m.video.draw_line(100, 151, 104, 151, 2);
        for (int x : c.magenta) f->m.video.set_pixel(x, 152, 2);
        f->use_keyboard();
        f->place_hero(99, 138);
        f->s.walk_direction = 1;
        f->tick();
        EXPECT_EQ(f->s.hero_state, hero::sliding);
        EXPECT_EQ(f->s.walk_direction, c.walk);
        EXPECT_EQ(f->s.hero_x, 99 + c.walk);
        EXPECT_EQ(f->s.hero_y, 139);
        EXPECT_EQ(f->s.robot_turn, c.robot_moved ? 1 : 0);
    }
}

}  // namespace
}  // namespace kib
