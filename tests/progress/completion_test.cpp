// Taking keys and completing a room: the jingle, 250 points on the status line, the last
// key of each room, the bonus box counting the oxygen left in hundreds, and the rooms
// that follow.
#include "progress/completion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/music.hpp"
#include "play/keys.hpp"
#include "support/case_names.hpp"
#include "support/progress_fixture.hpp"

namespace kib {
namespace {

using testing::ProgressFixture;
using testing::screen_text;

// The status line from "Score-" on.
std::string score_on_status_line(const Video& v) {
    return screen_text(v, 25, 26, 12);
}

class KeyPickUp : public ::testing::TestWithParam<bool> {};

TEST_P(KeyPickUp, TakesTheKeyFor250PointsWithAJingle) {
    const bool sound = GetParam();
    ProgressFixture f;
    f.s.sound_flag = sound ? sound_on : -2;
    f.enter_room(1);
    f.place_hero_on_key(0);
    const Point key = f.g.rooms.room(1).keys[0];
    Video expected = f.m.video;
    expected.put_image(px(key.x), px(key.y), f.g.sprites.key);  // only the key goes
    ASSERT_EQ(score_on_status_line(f.m.video), "Score- 0    ");

    const TickStep step = key_pick_up(f.g);

    EXPECT_FALSE(step.hands_over());
    EXPECT_EQ(step.go, TickStep::Go::On);
    EXPECT_EQ(f.s.score, 250);
    EXPECT_EQ(f.s.keys_taken, 1);
    EXPECT_EQ(score_on_status_line(f.m.video), "Score- 250  ");
    EXPECT_EQ(f.m.video.get_text_column(), 37) << "the cursor stays after the score";
    EXPECT_EQ(f.m.video.capture_image(0, 0, 319, 191), expected.capture_image(0, 0, 319, 191))
        << "the key is gone, the hero stands where it was, nothing else changed";

    const std::vector<float> jingle = {note_frequency(3, 0), note_frequency(3, 5),
                                       note_frequency(3, 9), note_frequency(4, 0)};
    EXPECT_EQ(f.sound.frequencies, sound ? jingle : std::vector<float>{});
}

INSTANTIATE_TEST_SUITE_P(Sound, KeyPickUp, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

struct RoomKeys {
    int room;  // 6: the special room
    int keys;
};

// "room 1", or "the special room" for room 6.
std::string room_name(int room) {
    return room == 6 ? "the special room" : "room " + std::to_string(room);
}

void PrintTo(const RoomKeys& c, std::ostream* out) {
    *out << room_name(c.room) << " with " << c.keys << " keys";
}

class LastKey : public ::testing::TestWithParam<RoomKeys> {};

// Each key but the room's last lets the tick go on; the last hands over to the bonus.
TEST_P(LastKey, CompletesTheRoom) {
    const RoomKeys c = GetParam();
    ProgressFixture f;
    f.enter_room(c.room == 6 ? 1 : c.room);
    if (c.room == 6) f.enter_special_room();
    ASSERT_EQ(f.s.room_number, c.room);
    f.s.keys_taken = static_cast<float>(c.keys - 2);

    f.place_hero_on_key(c.keys - 2);
    EXPECT_FALSE(key_pick_up(f.g).hands_over()) << "key " << c.keys - 1 << " of " << c.keys;
    f.place_hero_on_key(c.keys - 1);
    const TickStep last = key_pick_up(f.g);
    EXPECT_TRUE(last.hands_over());
    EXPECT_EQ(last.screen, Screen::Bonus);
    EXPECT_EQ(f.s.keys_taken, c.keys);
}

INSTANTIATE_TEST_SUITE_P(Rooms, LastKey,
                         ::testing::Values(RoomKeys{1, 4}, RoomKeys{2, 5}, RoomKeys{3, 7},
                                           RoomKeys{4, 8}, RoomKeys{5, 4}, RoomKeys{6, 20}),
                         testing::CaseName{});

// One figure of the bonus box: four blanks, four digits right-aligned, four blanks.
std::string figure(int n) {
    std::string digits = std::to_string(n);
    return std::string(4, ' ') + std::string(4 - digits.size(), ' ') + digits + std::string(4, ' ');
}

struct BonusCase {
    float oxygen;
    std::vector<int> figures;  // as the box shows them one after another
    int pause_iterations;
};

void PrintTo(const BonusCase& c, std::ostream* out) {
    *out << "oxygen " << c.oxygen;
}

class BonusCount : public ::testing::TestWithParam<std::tuple<BonusCase, bool>> {};

TEST_P(BonusCount, CountsTheOxygenLeftInHundredsThenShowsTheExactBonus) {
    const auto& [c, sound] = GetParam();
    ProgressFixture f;
    f.s.sound_flag = sound ? sound_on : 0;
    f.enter_room(2);
    f.s.score = 4000;
    f.s.oxygen_counter = c.oxygen;
    const std::string status = score_on_status_line(f.m.video);

    // The figure as it stands at each iteration of the pauses, one entry a change.
    std::vector<std::string> shown;
    std::uint64_t seen = 0;
    f.host.on_check = [&](Machine& m, CheckPoint where) {
        if (where != CheckPoint::Pause || m.video.generation() == seen) return;
        seen = m.video.generation();
        const std::string text = screen_text(m.video, 12, 14, 12);
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    };

    EXPECT_EQ(room_completion(f.g), Screen::RoomEntry);

    std::vector<std::string> expected;
    for (int n : c.figures) expected.push_back(figure(n));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(f.pauses(), static_cast<std::size_t>(c.pause_iterations));

    const int bonus = 3000 - static_cast<int>(c.oxygen);
    EXPECT_EQ(f.s.score, 4000 + bonus);
    const std::string score_line = "Score: " + std::to_string(4000 + bonus) + " ";
    EXPECT_EQ(screen_text(f.m.video, 14, 14, static_cast<int>(score_line.size()) + 1),
              score_line + " ");
    EXPECT_EQ(screen_text(f.m.video, 10, 14, 12), "Bonus Points");
    EXPECT_EQ(score_on_status_line(f.m.video), status) << "the status line is left alone";
    EXPECT_EQ(f.s.room_number, 2);

    // A tick of the speaker for every figure shown, each cut off at once.
    const std::size_t ticks = sound ? bonus / 100 + 1 : 0;
    EXPECT_EQ(f.sound.frequencies, std::vector<float>(ticks, 200.0f));
    EXPECT_EQ(f.m.sound_queue.size(f.m.clock.now()), 0u);

    ASSERT_FALSE(f.host.screens.empty());
    EXPECT_EQ(f.host.screens.back().screen, "bonus");
}

std::vector<int> hundreds_then(int last_step, int exact) {
    std::vector<int> figures;
    for (int n = 100; n <= last_step; n += 100) figures.push_back(n);
    figures.push_back(exact);
    return figures;
}

INSTANTIATE_TEST_SUITE_P(
    Oxygen, BonusCount,
    ::testing::Combine(::testing::Values(BonusCase{1, hundreds_then(2900, 2999), 2900 + 500},
                                         BonusCase{1766, hundreds_then(1200, 1234), 1200 + 500},
                                         // The last step and the exact bonus are the same figure.
                                         BonusCase{2900, {100}, 100 + 500},
                                         BonusCase{2950, {50}, 500}, BonusCase{2999, {1}, 500}),
                       ::testing::Bool()),
    [](const auto& info) {
        const bool sound = std::get<1>(info.param);
        return testing::name_from(::testing::PrintToString(std::get<0>(info.param)) +
                                  (sound ? " sound on" : " sound off"));
    });

// The box is drawn over the room, which stays on the screen around it.
TEST(RoomCompletion, DrawsTheBonusBoxOverTheRoom) {
    ProgressFixture f;
    f.enter_room(3);
    f.s.oxygen_counter = 2950;
    const Video before = f.m.video;
    room_completion(f.g);
    const Video& v = f.m.video;

    for (int x = 91; x <= 210; ++x) {
        EXPECT_EQ(v.read_pixel(x, 65), 3) << x;
        EXPECT_EQ(v.read_pixel(x, 120), 3) << x;
    }
    for (int y = 65; y <= 120; ++y) {
        EXPECT_EQ(v.read_pixel(91, y), 3) << y;
        EXPECT_EQ(v.read_pixel(210, y), 3) << y;
    }
    EXPECT_TRUE(testing::is_blank(v, 92, 66, 209, 71)) << "the box is emptied first";
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 91 && x <= 210 && y >= 65 && y <= 120) continue;
            ASSERT_EQ(v.read_pixel(x, y), before.read_pixel(x, y)) << x << "," << y;
        }
    }
}

// With sound on the first tick is queued behind the key's jingle; its silencing call
// cuts off what is left of the jingle.
TEST(RoomCompletion, TheFirstTickCutsOffTheJingle) {
    ProgressFixture f;
    f.enter_room(1);
    f.s.keys_taken = 3;
    f.s.oxygen_counter = 2000;
    f.place_hero_on_key(3);
    ASSERT_TRUE(key_pick_up(f.g).hands_over());
    ASSERT_GT(f.m.sound_queue.size(f.m.clock.now()), 1u) << "the jingle plays on";

    std::size_t queued_at_first_pause = 99;
    f.host.on_check = [&](Machine& m, CheckPoint where) {
        if (where == CheckPoint::Pause && queued_at_first_pause == 99) {
            queued_at_first_pause = m.sound_queue.size(m.clock.now());
        }
    };
    room_completion(f.g);
    EXPECT_EQ(queued_at_first_pause, 0u);
}

struct NextRoom {
    int room;  // 6: the special room, entered from room 1
    Screen after_room_entry;
    int next_room;
};

void PrintTo(const NextRoom& c, std::ostream* out) {
    *out << "after " << room_name(c.room);
}

class AfterTheBonus : public ::testing::TestWithParam<NextRoom> {};

// Room entry follows; after the special room it is room 2, after room 5 the escape.
TEST_P(AfterTheBonus, RoomEntryGoesOnWithTheNextRoom) {
    const NextRoom c = GetParam();
    ProgressFixture f;
    f.s.sound_flag = 0;
    f.enter_room(c.room == 6 ? 1 : c.room);
    if (c.room == 6) f.enter_special_room();
    f.s.oxygen_counter = 2990;

    ASSERT_EQ(room_completion(f.g), Screen::RoomEntry);
    EXPECT_EQ(room_entry(f.g), c.after_room_entry);
    EXPECT_EQ(f.s.room_number, c.next_room);
}

INSTANTIATE_TEST_SUITE_P(Rooms, AfterTheBonus,
                         ::testing::Values(NextRoom{6, Screen::Play, 2},
                                           NextRoom{1, Screen::Play, 2},
                                           NextRoom{4, Screen::Play, 5},
                                           NextRoom{5, Screen::Escape, 6}),
                         testing::CaseName{});

}  // namespace
}  // namespace kib
