// Room 5's movers: which hero positions a mover carries, the carry to the end of its
// run, and the reset that puts them back.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "play/devices.hpp"
#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

constexpr std::array<float, 3> mover_row = {23, 96, 185};
constexpr std::array<float, 3> mover_start = {86, 136, 114};

struct CarryCase {
    int mover;  // 0, 1, 2
    float hero_x;
    bool carried;
    bool stands = true;  // his centre column over the mover's top row
};

// The hero stands on a mover whenever his centre column is over it, but is carried
// only with hero x strictly between mover x and mover x + 12.
TEST(Movers, WhichPositionsAreCarried) {
    const std::vector<CarryCase> cases = {
        {0, 83, false},        {0, 86, false},  {0, 87, true},  {0, 97, true},
        {0, 98, false, false}, {1, 136, false}, {1, 137, true}, {1, 147, true},
        {2, 114, false},       {2, 115, true},  {2, 125, true},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mover " << c.mover + 1 << " hero x " << c.hero_x);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(5);
        f->place_hero(c.hero_x, mover_row[c.mover] - 12);
        f->tick();
        const float moved = c.carried ? 2 : 0;
        EXPECT_EQ(f->s.hero_state, c.stands ? hero::standing : hero::falling);
        EXPECT_EQ(f->s.hero_x, c.hero_x + moved);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f->s.mover_x[i], mover_start[i] + (i == c.mover ? moved : 0));
    }
}

TEST(Movers, MoverOneCarriesTheHeroThirtyThreeMovesToItsEnd) {
    HeroFixture f;
    f.enter_room(5);
    f.place_hero(90, 11);
    f.run_ticks(32);
    EXPECT_EQ(f.s.mover_x[0], 150);
    f.tick();
    EXPECT_EQ(f.s.mover_x[0], 152);
    EXPECT_EQ(f.s.hero_x, 156);
    f.run_ticks(5);  // at the end of its run it moves no more
    EXPECT_EQ(f.s.mover_x[0], 152);
    EXPECT_EQ(f.s.hero_x, 156);
    EXPECT_EQ(f.s.hero_y, 11);
    EXPECT_EQ(f.s.hero_state, hero::standing);
    // The tray is drawn at its new place and the gap it left is empty again.
    EXPECT_EQ(f.pixel(152, 23), 3);
    EXPECT_EQ(f.pixel(166, 23), 3);
    EXPECT_EQ(f.pixel(167, 23), 0);
    for (int x = 86; x < 152; ++x) EXPECT_EQ(f.pixel(x, 23), 0) << x;
}

TEST(Movers, EachMoverStopsForGoodAtTheEndOfItsRun) {
    struct Case {
        int mover;
        float hero_x;
        int moves;
        float last_x;
    };
    for (const Case& c : {Case{0, 90, 33, 152}, Case{1, 140, 65, 266}, Case{2, 118, 49, 212}}) {
        SCOPED_TRACE(c.mover + 1);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(5);
        f->place_hero(c.hero_x, mover_row[c.mover] - 12);
        f->run_ticks(c.moves + 5);
        EXPECT_EQ(f->s.mover_x[c.mover], c.last_x);
        EXPECT_EQ(f->s.hero_x, c.hero_x + 2 * c.moves);
        EXPECT_EQ(f->s.hero_state, hero::standing);
    }
}

TEST(Movers, AJumpingHeroPassingTheRidingHeightIsShifted) {
    HeroFixture f;
    f.enter_room(5);
    f.place_hero(140, 84);
    f.s.hero_state = hero::jumping;
    f.s.jump_counter = 0;
    f.s.walk_direction = 0;
    f.tick();
    EXPECT_EQ(f.s.mover_x[1], 138);
    EXPECT_EQ(f.s.hero_x, 142);
    EXPECT_EQ(f.s.hero_y, 83);  // and the jump goes on
    EXPECT_EQ(f.s.hero_state, hero::jumping);
}

TEST(Movers, ResetPutsEveryMoverBackAtItsStart) {
    HeroFixture f;
    f.enter_room(5);
    f.place_hero(90, 11);
    f.run_ticks(10);
    ASSERT_EQ(f.s.mover_x[0], 106);
    reset_movers(f.g);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.s.mover_x[i], mover_start[i]);
        EXPECT_EQ(f.pixel(mover_start[i], mover_row[i]), 3);
        EXPECT_EQ(f.pixel(mover_start[i] + 14, mover_row[i]), 3);
    }
    EXPECT_EQ(f.pixel(120, 23), 0);  // the far end of where mover 1 stood
}

}  // namespace
}  // namespace kib
