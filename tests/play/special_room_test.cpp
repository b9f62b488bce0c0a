// The special room's scenery: its two floors with their holes, the ladder between them
// and the hint text.
#include <gtest/gtest.h>

#include <string>

#include "play/room_entry.hpp"
#include "support/pixel_case.hpp"
#include "support/screen_fixture.hpp"

namespace kib::testing {
namespace {

class SpecialRoom : public ::testing::Test, public ScreenFixture {
  protected:
    void SetUp() override { draw_special_room(g); }
};

TEST_F(SpecialRoom, FloorsAndLadderLieWhereTheyAreDrawn) {
    const PixelCase cases[] = {
        {0, 191, 3, "lower floor, left end"},
        {50, 191, 3, "lower floor, left of the first hole"},
        {51, 191, 0, "first hole"},
        {59, 191, 0, "first hole"},
        {60, 191, 3, "lower floor after the first hole"},
        {260, 191, 3, "lower floor before the second hole"},
        {261, 191, 0, "second hole"},
        {269, 191, 0, "second hole"},
        {270, 191, 3, "lower floor after the second hole"},
        {319, 191, 3, "lower floor, right end"},
        {100, 192, 0, "the lower floor is a single line"},
        {0, 140, 3, "upper floor"},
        {319, 141, 3, "upper floor's second line runs the whole width"},
        {157, 141, 1, "ladder top, left rail"},
        {163, 141, 1, "ladder top, right rail"},
        {157, 183, 1, "ladder foot"},
        {157, 184, 0, "below the ladder"},
        {160, 144, 1, "a rung"},
        {160, 142, 0, "between rungs"},
        {158, 178, 1, "the rung above a standing hero's head"},
        {163, 178, 1, "the rung above a standing hero's head"},
        {160, 179, 0, "under that rung"},
    };
    for (const auto& c : cases) EXPECT_EQ(m.video.read_pixel(c.x, c.y), c.colour) << c.what;
}

// The hint as the game's published text has it, typed in a second time, and read back
// from the screen's pixels: a proofreading of the hint's lines, and of where and how
// they are printed.
TEST_F(SpecialRoom, HintTextFillsTheTopRows) {
    const std::string hint[] = {
        "   Welcome to the SPECIAL Room !!! This",
        "is a secret coridoor between rooms. You",
        "may get many extra men & points here...",
        "when you first start this program , you",
        "may start on any room by typing the ",
        "Following....",
        "",
        "             KIBn",
        "",
        "   Where n equals the room number.",
        "Then press `P' to start in that room.",
    };
    int row = 1;
    for (const std::string& line : hint) {
        EXPECT_EQ(screen_text(row, 1, 40), line + std::string(40 - line.size(), ' '))
            << "row " << row;
        ++row;
    }
    EXPECT_EQ(m.video.text_row(), 12);
    EXPECT_EQ(m.video.get_text_column(), 1);
    EXPECT_FALSE(m.video.cursor_visible());
}

}  // namespace
}  // namespace kib::testing
