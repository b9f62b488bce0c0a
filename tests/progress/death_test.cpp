// The four deaths: each scene's image, sound and pause; then the robots and the keys still
// lying taken off, the oxygen started again, the movers put back in room 5, a man lost, and
// the room restarted or the game over.
#include "progress/death.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "play/keys.hpp"
#include "play/room_entry.hpp"
#include "progress/completion.hpp"
#include "support/case_names.hpp"
#include "support/progress_fixture.hpp"

namespace kib {
namespace {

using testing::ProgressFixture;

// The screen of the room as the common ending leaves it: the robots and the keys still
// lying taken off a copy of the screen before.
Video without_robots_and_keys(const ProgressFixture& f, Video screen,
                              const std::vector<int>& keys_lying) {
    for (int i = 0; i < 3; ++i) {
        screen.put_image(px(f.s.robot_x[i]), px(f.s.robot_y[i]), f.g.sprites.robot);
    }
    const auto& keys = f.g.rooms.room(f.s.room_number).keys;
    for (int i : keys_lying) screen.put_image(px(keys[i].x), px(keys[i].y), f.g.sprites.key);
    return screen;
}

std::vector<int> all_keys(const ProgressFixture& f) {
    std::vector<int> keys;
    for (std::size_t i = 0; i < f.g.rooms.room(f.s.room_number).keys.size(); ++i) {
        keys.push_back(static_cast<int>(i));
    }
    return keys;
}

Image play_area(const Video& v) {
    return v.capture_image(0, 0, 319, 191);
}

struct DeathCase {
    const char* cause;
    Screen (*screen)(Game&);
    Image Sprites::*image;  // shown during the pause; nullptr: nothing
    int pause_iterations;
    std::vector<float> sound;  // with sound on
};

const std::vector<DeathCase>& death_cases() {
    static const std::vector<DeathCase> cases = [] {
        std::vector<float> wail;
        for (int i = 0; i < 75; ++i) wail.insert(wail.end(), {75.0f, 85.0f});
        return std::vector<DeathCase>{
            {"caught", death_caught, &Sprites::inverted_hero, 1000, wail},
            {"long-fall", death_long_fall, &Sprites::squashed_hero, 2500, {110, 40}},
            {"bottom", death_bottom, nullptr, 2500, {}},
            {"oxygen", death_oxygen, &Sprites::cyan_hero, 2500, {}},
        };
    }();
    return cases;
}

class DeathScene : public ::testing::TestWithParam<std::tuple<int, bool, float>> {};

// hero x 312 is as far right as he goes: the 9-pixel-wide images are drawn at 309.
TEST_P(DeathScene, ShowsItsImageThroughThePauseThenTakesItOff) {
    const auto& [which, sound, hero_x] = GetParam();
    const DeathCase& c = death_cases()[which];
    ProgressFixture f;
    f.s.sound_flag = sound ? sound_on : -2;
    f.enter_room(1);
    f.place_hero(hero_x, f.s.hero_y);
    const int y = px(f.s.hero_y);
    if (c.image == nullptr) {
        // Falling off the bottom: the falling step has already taken the hero off.
        f.m.video.put_image(px(f.s.hero_x), y, f.g.sprites.hero);
    }
    Video bare = f.m.video;
    if (c.image != nullptr) bare.put_image(px(f.s.hero_x), y, f.g.sprites.hero);

    std::optional<Image> during;
    std::optional<Image> expected_during;
    const float start_x = hero_x;  // a structured binding cannot be captured by every compiler
    f.host.on_check = [&](Machine& m, CheckPoint where) {
        if (where != CheckPoint::Pause || during) return;
        during = play_area(m.video);
        Video shown = bare;
        if (c.image != nullptr) {
            const Image& image = f.g.sprites.*c.image;
            const int x = image.width > 7 && start_x > 309 ? 309 : px(start_x);
            shown.put_image(x, y, image);
        }
        expected_during = play_area(shown);
    };

    EXPECT_EQ(c.screen(f.g), Screen::Restart);

    ASSERT_TRUE(during.has_value()) << c.cause << ": no pause";
    EXPECT_TRUE(*during == *expected_during) << c.cause << ": the scene's image";
    EXPECT_EQ(f.pauses(), static_cast<std::size_t>(c.pause_iterations)) << c.cause;
    EXPECT_EQ(f.sound.frequencies, sound ? c.sound : std::vector<float>{}) << c.cause;
    EXPECT_TRUE(play_area(f.m.video) == play_area(without_robots_and_keys(f, bare, all_keys(f))))
        << c.cause << ": the image is taken off with the robots and keys";

    ASSERT_FALSE(f.host.screens.empty());
    const ScreenChange& change = f.host.screens.back();
    EXPECT_EQ(change.screen, "death");
    EXPECT_EQ(change.field, "cause");
    EXPECT_EQ(change.value, c.cause);
}

INSTANTIATE_TEST_SUITE_P(Causes, DeathScene,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Bool(),
                                            ::testing::Values(100.0f, 312.0f)),
                         [](const auto& info) {
                             std::string name = death_cases()[std::get<0>(info.param)].cause;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + (std::get<1>(info.param) ? "_sound_on" : "_sound_off") +
                                    "_x" +
                                    std::to_string(static_cast<int>(std::get<2>(info.param)));
                         });

TEST(DeathScene, WideImagesMoveTheHeroOffTheRightEdge) {
    for (auto scene : {death_long_fall, death_oxygen}) {
        ProgressFixture f;
        f.enter_room(1);
        f.place_hero(312, f.s.hero_y);
        scene(f.g);
        EXPECT_EQ(f.s.hero_x, 309);
    }
}

struct MenCase {
    float men_left;
    Screen next;
};

void PrintTo(const MenCase& c, std::ostream* out) {
    *out << c.men_left << " men left";
}

class CommonEnding : public ::testing::TestWithParam<MenCase> {};

// Keys already taken are left alone; the others are taken off. A man is lost.
TEST_P(CommonEnding, TakesOffRobotsAndKeysLyingAndLosesAMan) {
    const MenCase c = GetParam();
    ProgressFixture f;
    f.enter_room(2);
    f.s.men_left = c.men_left;
    f.place_hero_on_key(1);
    ASSERT_FALSE(key_pick_up(f.g).hands_over());
    f.s.oxygen_counter = 1234;
    const Video before = f.m.video;
    std::vector<int> lying = all_keys(f);
    lying.erase(lying.begin() + 1);

    EXPECT_EQ(death_common_ending(f.g), c.next);

    EXPECT_TRUE(play_area(f.m.video) == play_area(without_robots_and_keys(f, before, lying)));
    EXPECT_EQ(f.s.oxygen_counter, 0);
    EXPECT_EQ(f.s.men_left, c.men_left - 1);
    EXPECT_EQ(f.s.score, 250) << "points earned stay";
    EXPECT_EQ(f.s.room_number, 2);
}

INSTANTIATE_TEST_SUITE_P(Men, CommonEnding,
                         ::testing::Values(MenCase{3, Screen::Restart}, MenCase{2, Screen::Restart},
                                           MenCase{1, Screen::GameOver}),
                         testing::CaseName{});

// After the restart every key of the room is back, the ones taken before included, and
// the robots and the hero stand at their starts: the room looks as it did on entry.
TEST(CommonEnding, TheRestartLaysOutEveryKeyAgain) {
    ProgressFixture f;
    f.enter_room(1);
    const Image on_entry = play_area(f.m.video);
    for (int i = 0; i < 2; ++i) {
        f.place_hero_on_key(i);
        key_pick_up(f.g);
    }
    f.m.video.put_image(px(f.s.hero_x), px(f.s.hero_y), f.g.sprites.hero);  // fell off
    ASSERT_EQ(death_bottom(f.g), Screen::Restart);
    ASSERT_EQ(room_restart(f.g), Screen::Play);

    EXPECT_EQ(f.s.keys_taken, 0);
    EXPECT_TRUE(play_area(f.m.video) == on_entry);
    EXPECT_EQ(f.s.score, 500);
}

// In room 5 the movers go back to their starts, wherever they were.
TEST(CommonEnding, PutsRoomFivesMoversBack) {
    ProgressFixture f;
    f.enter_room(5);
    constexpr std::array<int, 3> rows = {23, 96, 185};
    constexpr std::array<float, 3> moved = {20, 250, 40};
    constexpr std::array<float, 3> starts = {86, 136, 114};
    for (int i = 0; i < 3; ++i) {
        f.m.video.put_image(px(f.s.mover_x[i]), rows[i], f.g.sprites.mover);
        f.s.mover_x[i] = moved[i];
        f.m.video.put_image(px(moved[i]), rows[i], f.g.sprites.mover);
    }
    Video expected = without_robots_and_keys(f, f.m.video, all_keys(f));
    for (int i = 0; i < 3; ++i) {
        expected.put_image(px(moved[i]), rows[i], f.g.sprites.mover);
        expected.put_image(px(starts[i]), rows[i], f.g.sprites.mover);
    }

    death_common_ending(f.g);

    EXPECT_EQ(f.s.mover_x, starts);
    EXPECT_TRUE(play_area(f.m.video) == play_area(expected));
}

// The special room set five men on entry; a death there plays it again.
TEST(CommonEnding, ADeathInTheSpecialRoomRestartsIt) {
    ProgressFixture f;
    f.enter_room(1);
    f.enter_special_room();
    const Video before = f.m.video;

    EXPECT_EQ(death_common_ending(f.g), Screen::Restart);
    EXPECT_EQ(f.s.men_left, 4);
    EXPECT_EQ(f.s.room_number, 6);
    EXPECT_TRUE(play_area(f.m.video) == play_area(without_robots_and_keys(f, before, all_keys(f))));
}

}  // namespace
}  // namespace kib
