// Room 1's secret passage: the jumping that counts, the reveal at exactly 40, the exact
// spot that leads into the special room, and the whole way in.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "play/hero_fixture.hpp"

namespace kib {
namespace {

using testing::HeroFixture;

bool passage_shown(const HeroFixture& f) {
    return f.pixel(300, 160) == 3 && f.pixel(319, 160) == 3 && f.pixel(319, 161) == 3 &&
           f.pixel(311, 178) == 1 && f.pixel(311, 170) == 1;
}

// A jump from the floor at hero x 302 counts in every tick of it: 22 ticks, 44.
TEST(SecretPassage, TwentyJumpingTicksBeyondThreeHundredRevealIt) {
    struct Case {
        int jumping_ticks;
        bool shown;
    };
    for (const Case& c : {Case{19, false}, Case{20, true}, Case{22, true}}) {
        SCOPED_TRACE(c.jumping_ticks);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->use_keyboard();
        f->place_hero(302, 179);
        f->host.key_before_tick(1, keys::space);
        f->run_ticks(1 + c.jumping_ticks);
        EXPECT_EQ(f->s.secret_counter, 2 * c.jumping_ticks);
        EXPECT_EQ(passage_shown(*f), c.shown);
    }
}

TEST(SecretPassage, JumpsAtOrLeftOfThreeHundredDoNotCount) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(300, 179);
    f.host.key_before_tick(1, keys::space);
    f.run_ticks(30);
    EXPECT_EQ(f.s.secret_counter, 0);
    EXPECT_FALSE(passage_shown(f));
}

TEST(SecretPassage, CountsAddUpOverSeveralJumps) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(302, 179);
    f.host.key_before_tick(1, keys::space);
    f.run_ticks(11);  // ten jumping ticks
    // Moved back out of the counting zone for the rest of this jump.
    f.place_hero(290, f.s.hero_y);
    f.run_ticks(15);
    ASSERT_EQ(f.s.hero_state, hero::standing);
    EXPECT_EQ(f.s.secret_counter, 20);
    EXPECT_FALSE(passage_shown(f));
    f.place_hero(302, 179);
    f.host.key_before_tick(f.m.ticks_started() + 1, keys::space);
    f.run_ticks(11);
    EXPECT_EQ(f.s.secret_counter, 40);
    EXPECT_TRUE(passage_shown(f));
}

// The revealed scenery, every pixel of it from x 298 and row 158 down to the floor: a
// ledge on row 160 whose lower row runs on into the right edge, a ladder in columns
// 305-311 from row 161 to 182 and the extra rung on row 178 just above the head of a
// hero on the floor.
TEST(SecretPassage, TheRevealedLedgeAndLadder) {
    struct Row {
        int y;
        std::string_view pixels;  // from x 298 to the right edge
    };
    const std::vector<Row> picture = {
        {158, "......................"}, {159, "......................"},
        {160, "..####################"}, {161, "...####ccccccc########"},
        {162, ".......c.....c........"}, {163, ".......c.....c........"},
        {164, ".......ccccccc........"}, {165, ".......c.....c........"},
        {166, ".......c.....c........"}, {167, ".......ccccccc........"},
        {168, ".......c.....c........"}, {169, ".......c.....c........"},
        {170, ".......ccccccc........"}, {171, ".......c.....c........"},
        {172, ".......c.....c........"}, {173, ".......ccccccc........"},
        {174, ".......c.....c........"}, {175, ".......c.....c........"},
        {176, ".......ccccccc........"}, {177, ".......c.....c........"},
        {178, ".......ccccccc........"}, {179, ".......ccccccc........"},
        {180, ".......c.....c........"}, {181, ".......c.....c........"},
        {182, ".......ccccccc........"}, {183, "......................"},
        {190, "......................"}, {191, "######################"},
    };
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(302, 179);
    f.host.key_before_tick(1, keys::space);
    f.run_ticks(25);
    ASSERT_EQ(f.s.hero_state, hero::standing);
    f.place_hero(150, 179);  // out of the picture
    for (const Row& row : picture) {
        for (std::size_t c = 0; c < row.pixels.size(); ++c) {
            const int x = 298 + static_cast<int>(c);
            const auto expected = static_cast<int>(std::string_view(".cm#").find(row.pixels[c]));
            EXPECT_EQ(f.pixel(x, row.y), expected) << "x " << x << " y " << row.y;
        }
    }
}

// The entry looks at the position alone, in any state but jumping.
TEST(SecretPassage, EnteredOnlyAtExactlyThreeTenOneFortyEight) {
    struct Case {
        float x, y, state;
        bool enters;
    };
    const std::vector<Case> cases = {
        {310, 148, hero::standing, true},  {309, 148, hero::standing, false},
        {311, 148, hero::standing, false}, {310, 147, hero::standing, false},
        {310, 149, hero::standing, false}, {310, 148, hero::falling, true},
        {310, 148, hero::climbing, true},  {310, 148, hero::jumping, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " state " << c.state);
        auto f = std::make_unique<HeroFixture>();
        f->enter_room(1);
        f->use_keyboard();
        f->s.men_left = 7;
        f->place_hero(c.x, c.y);
        f->s.hero_state = c.state;
        const TickStep step = f->tick();
        EXPECT_EQ(step.hands_over(), c.enters);
        if (c.enters) {
            EXPECT_EQ(step.screen, Screen::SpecialRoomEntry);
            EXPECT_EQ(f->s.room_number, 6);
            EXPECT_EQ(f->s.men_left, 5);
        } else {
            EXPECT_EQ(f->s.room_number, 1);
            EXPECT_EQ(f->s.men_left, 7);
        }
    }
}

// Jump at the right edge, climb the new ladder from the floor, walk right along the ledge.
TEST(SecretPassage, TheWholeWayIn) {
    HeroFixture f;
    f.enter_room(1);
    f.use_keyboard();
    f.place_hero(302, 179);
    f.host.key_before_tick(1, keys::space);
    f.run_ticks(25);
    ASSERT_TRUE(passage_shown(f));
    ASSERT_EQ(f.s.hero_state, hero::standing);

    f.host.key_before_tick(26, keys::up);
    f.run_ticks(1);
    ASSERT_EQ(f.s.hero_state, hero::climbing);
    f.run_until_state(hero::standing, 60);
    EXPECT_EQ(f.s.hero_y, 148);

    f.host.key_before_tick(f.m.ticks_started() + 1, keys::right);
    const auto run = f.run_ticks(20);
    ASSERT_TRUE(run.handed_over());
    EXPECT_EQ(run.last.screen, Screen::SpecialRoomEntry);
    EXPECT_EQ(f.s.hero_x, 310);
    EXPECT_EQ(f.s.hero_y, 148);
    EXPECT_EQ(f.s.men_left, 5);
}

}  // namespace
}  // namespace kib
