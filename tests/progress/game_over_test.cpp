// Game over: the box over the room, the strict qualification against the table, and the
// name typed for a new high score, with Backspace, refused keys and the ten-key limit.
#include "progress/game_over.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "progress/hiscore_file.hpp"
#include "support/case_names.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

using testing::ProgressFixture;
using testing::screen_text;

// A game at its end in room 1, with a high-score file of its own.
class EndedGame : public ProgressFixture {
  public:
    EndedGame() {
        g.options.hiscore_path = folder / "HS.DAT";
        s.hiscores = HighScoreTable::defaults();
        enter_room(1);
        s.men_left = 0;
    }
    testing::TempFolder folder;
};

struct ScoreCase {
    float score;
    Screen next;
};

void PrintTo(const ScoreCase& c, std::ostream* out) {
    *out << "score " << c.score;
}

class GameOverBox : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(GameOverBox, IsDrawnOverTheRoomThenTheScoreIsCompared) {
    const ScoreCase c = GetParam();
    EndedGame f;
    f.s.score = c.score;
    const Video before = f.m.video;

    EXPECT_EQ(game_over(f.g), c.next) << "score " << c.score;

    const Video& v = f.m.video;
    for (int x = 120; x <= 204; ++x) {
        EXPECT_EQ(v.read_pixel(x, 90), 3) << x;
        EXPECT_EQ(v.read_pixel(x, 108), 3) << x;
    }
    for (int y = 90; y <= 108; ++y) {
        EXPECT_EQ(v.read_pixel(120, y), 3) << y;
        EXPECT_EQ(v.read_pixel(204, y), 3) << y;
    }
    EXPECT_TRUE(testing::is_blank(v, 121, 91, 203, 95)) << "the box is emptied first";
    EXPECT_EQ(screen_text(v, 13, 17, 9), "GAME OVER");
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 120 && x <= 204 && y >= 90 && y <= 108) continue;
            ASSERT_EQ(v.read_pixel(x, y), before.read_pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(f.pauses(), 2500u);
    EXPECT_EQ(f.s.hiscores.entries, HighScoreTable::defaults().entries)
        << "the table is left for the entry";
    ASSERT_FALSE(f.host.screens.empty());
    EXPECT_EQ(f.host.screens.back().screen, "gameover");
}

// The default table holds 10000, 8000, 6000, 5000 and 2000.
INSTANTIATE_TEST_SUITE_P(Scores, GameOverBox,
                         ::testing::Values(ScoreCase{10001, Screen::HiscoreEntry},
                                           ScoreCase{10000, Screen::HiscoreEntry},
                                           ScoreCase{2001, Screen::HiscoreEntry},
                                           ScoreCase{2000, Screen::Menu},
                                           ScoreCase{0, Screen::Menu}),
                         testing::CaseName{});

struct PlaceCase {
    float score;
    int place;
    std::string row;  // row 15 from column 12, up to where the name starts
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << "score " << c.score << " place " << c.place;
}

class EntryScreen : public ::testing::TestWithParam<PlaceCase> {};

// The name is typed at column 20 with the cursor showing; the new entry goes in at its
// place, the table is saved and the screen cleared for the table view.
TEST_P(EntryScreen, AsksForTheNameAtItsPlaceAndSavesTheTable) {
    const PlaceCase c = GetParam();
    EndedGame f;
    f.s.score = c.score;

    std::optional<std::string> heading;
    std::optional<std::string> place_row;
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_shown = false;
    f.host.on_check = [&](Machine& m, CheckPoint where) {
        if (where != CheckPoint::BeforePoll || heading) return;
        heading = screen_text(m.video, 10, 1, 40);
        place_row = screen_text(m.video, 15, 1, 40);
        cursor_row = m.video.text_row();
        cursor_column = m.video.get_text_column();
        cursor_shown = m.video.cursor_visible();
    };
    f.host.keys({"Z", "o", "e", keys::enter});

    EXPECT_EQ(hiscore_entry(f.g), Screen::Table);

    ASSERT_TRUE(heading.has_value());
    EXPECT_EQ(*heading, std::string(11, ' ') + "High Score !!" + std::string(16, ' '));
    EXPECT_EQ(*place_row, std::string(11, ' ') + c.row + std::string(21, ' '));
    EXPECT_EQ(cursor_row, 15);
    EXPECT_EQ(cursor_column, 20);
    EXPECT_TRUE(cursor_shown);

    HighScoreTable expected = HighScoreTable::defaults();
    expected.insert(c.place, "Zoe", c.score);
    EXPECT_EQ(f.s.hiscores.entries, expected.entries);
    EXPECT_EQ(testing::file_bytes(f.g.options.hiscore_path), hiscore_file_bytes(expected));
    EXPECT_TRUE(testing::is_blank(f.m.video, 0, 0, 319, 199)) << "cleared for the table";
    ASSERT_FALSE(f.host.screens.empty());
    EXPECT_EQ(f.host.screens.back().screen, "hiscore-entry");
}

INSTANTIATE_TEST_SUITE_P(Places, EntryScreen,
                         ::testing::Values(PlaceCase{10001, 1, " # 1  - "},
                                           PlaceCase{10000, 2, " # 2  - "},
                                           PlaceCase{5001, 4, " # 4  - "},
                                           PlaceCase{2001, 5, " # 5  - "}),
                         testing::CaseName{});

struct NameCase {
    const char* label;
    std::vector<std::string> keys;
    std::string name;
    std::optional<std::string> shown;  // columns 20-29 when Enter is read
    std::size_t keys_left = 0;         // typed but never read
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

class NameEntry : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameEntry, TakesPrintableKeysUpToTenOrEnter) {
    const NameCase& c = GetParam();
    EndedGame f;
    f.s.score = 12345;

    std::string last_shown;
    std::uint64_t seen = 0;
    f.host.on_check = [&](Machine& m, CheckPoint where) {
        if (where != CheckPoint::BeforePoll || m.video.generation() == seen) return;
        seen = m.video.generation();
        last_shown = screen_text(m.video, 15, 20, 10);
    };
    f.host.keys(c.keys);

    EXPECT_EQ(hiscore_entry(f.g), Screen::Table) << c.label;

    EXPECT_EQ(f.s.hiscores.place(1), (HighScoreEntry{c.name, 12345})) << c.label;
    if (c.shown) {
        EXPECT_EQ(last_shown, *c.shown) << c.label;
    }
    EXPECT_EQ(f.host.keys_left() + f.m.keyboard.size(), c.keys_left) << c.label;
}

std::vector<std::string> letters(const std::string& text) {
    std::vector<std::string> keys;
    for (char ch : text) keys.emplace_back(1, ch);
    return keys;
}

std::vector<std::string> then(std::vector<std::string> keys, const std::vector<std::string>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

const std::string& bs = keys::backspace;
const std::string& enter = keys::enter;

INSTANTIATE_TEST_SUITE_P(
    Keys, NameEntry,
    ::testing::Values(
        NameCase{"Enter at once stores an empty name", {enter}, "", "          "},
        NameCase{"a name and Enter", then(letters("Kib"), {enter}), "Kib", "Kib       "},
        NameCase{"Backspace after three keys leaves two and clears the third",
                 then(letters("ABC"), {bs, enter}), "AB", "AB        "},
        NameCase{
            "Backspace with nothing typed does nothing", {bs, bs, "A", enter}, "A", "A         "},
        NameCase{"Backspace all the way and type again",
                 {"A", "B", bs, bs, bs, "C", enter},
                 "C",
                 "C         "},
        NameCase{"a comma neither shows nor counts", then(letters("A,B,"), {enter}), "AB",
                 "AB        "},
        NameCase{"control characters and extended keys are refused like the comma",
                 {"\x01", "\t", keys::escape, keys::left, keys::end, "\x7f", "\x1a", "X",
                  std::string(1, '\0'), "\x80", "\xff", enter},
                 "X",
                 "X         "},
        NameCase{"blanks and signs are printable", then(letters(" ~!\"#"), {enter}), " ~!\"#",
                 " ~!\"#     "},
        NameCase{"the tenth key ends the entry; the eleventh is never read", letters("ABCDEFGHIJK"),
                 "ABCDEFGHIJ", std::nullopt, 1},
        NameCase{"Backspace gives a keystroke back",
                 then(letters("ABC"), then({bs}, letters("DEFGHIJKLM"))), "ABDEFGHIJK",
                 std::nullopt, 2},
        NameCase{"refused keys do not count towards ten",
                 then(letters(",,,,"), then({keys::up, "\x02"}, letters("ABCDEFGHIJK"))),
                 "ABCDEFGHIJ", std::nullopt, 1}),
    testing::CaseName{});

// Keys typed during the death scene and the game-over pause are not discarded: they are
// the first the name entry reads.
TEST(NameEntry, KeysTypedAheadAreTheNamesFirstKeys) {
    EndedGame f;
    f.s.score = 9000;
    for (const char* key : {"M", "a", "x"}) f.m.keyboard.push(key);
    ASSERT_EQ(game_over(f.g), Screen::HiscoreEntry);
    f.host.keys({enter});
    ASSERT_EQ(hiscore_entry(f.g), Screen::Table);
    EXPECT_EQ(f.s.hiscores.place(2), (HighScoreEntry{"Max", 9000}));
}

}  // namespace
}  // namespace kib
