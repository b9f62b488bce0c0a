// The instructions screen: every row of the 80-column page, the rules, the credits, and
// the page shown at the end.
#include <gtest/gtest.h>

#include <string>

#include "screens/screens.hpp"
#include "support/screen_fixture.hpp"

namespace kib::testing {
namespace {

// Draws the instructions once for each test and compares the text page with the expected rows,
// character by character. Rows are written without their trailing blanks and filled up to 80
// columns before the comparison, so stray characters at the end of a line fail too. A text handed
// to the padding must not be longer than 80, because the number of blanks is an unsigned
// difference. The other tests look at single columns, the cursor and the page in view.
std::string padded(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

std::string rule(int dashes) {
    // Code C4 is the horizontal line of the PC's character set; B4 and C3 are the end pieces that
    // join it on either side of the title.
    return std::string(static_cast<std::size_t>(dashes), '\xC4');
}

struct RowCase {
    int row;
    std::string text;  // the whole row is this, then blanks to column 80
};

// Rows 22 and 23 are missing because their wording is not compared here. Row 1 adds up to 1 + 32 +
// 1 + 11 + 1 + 33 = 79 characters, so its last column stays blank.
const RowCase rows[] = {
    {1, " " + rule(32) + "\xB4" + "MOPPLER KIB" + "\xC3" + rule(33)},
    {2, ""},
    {3, "   Kib is the Moppler on an automated space station. Unfortunately , The Robots"},
    {4, "have gone Berzerk!!! And are after Kib , the only Human they know of.  Kib must"},
    {5, "find all his keys and escape the space station ,or be killed by the Mad Robots."},
    {6, "   Kib's keys are located around the station in  5  different rooms.  Obstacles"},
    {7, "which Kib must avoid include:   The Mad Robots , Long Jumps and Falls , and Low"},
    {8, "Oxygen.  In  some  of the  rooms are Special devices which may help Kib escape"},
    {9, "the robots such as the slides in room #2."},
    {10, "   After finishing five rooms there is a special halftime and then play resumes"},
    {11, "only the robots are madder!  There are  Five  difficulty levels, Five different"},
    {12, "Halftimes , and a Special room. The special room is hidden , but finding it may"},
    {13, "be profitable. Can you find the special room?"},
    {14, ""},
    {15, std::string(31, ' ') + "Keyboard Controls"},
    {16, "                  Left & right arrows  -  move Kib Left & right."},
    {17, "                     Up & down arrows  -  move Kib up & down."},
    {18, "                             Spacebar  -  Make Kib jump."},
    {19, "                      End & PgDn keys  -  move Kib Left & right"},
    {20, "                                          one space only."},
    {21, ""},
    {24, " " + rule(78)},
    {25, ""},
};

class InstructionsScreen : public ::testing::Test, public ScreenFixture {
  protected:
    void SetUp() override { show_instructions(g); }
};

TEST_F(InstructionsScreen, EveryFixedRowReadsExactly) {
    for (const RowCase& c : rows) EXPECT_EQ(text_row(0, c.row), padded(c.text)) << "row " << c.row;
}

TEST_F(InstructionsScreen, TitleSitsInTheGapOfTheRule) {
    const std::string top = text_row(0, 1);
    // String positions count from 0 and screen columns from 1, so position 34 is column 35.
    EXPECT_EQ(top.substr(34, 11), "MOPPLER KIB");  // columns 35 to 45
    EXPECT_EQ(top[33], '\xB4');
    EXPECT_EQ(top[45], '\xC3');
}

TEST_F(InstructionsScreen, CreditLinesStartAtColumnOneAndLeaveTheLastColumnFree) {
    for (int row : {22, 23}) {
        const std::string line = text_row(0, row);
        // Only the layout of these two rows is fixed: text from the first column, and a blank in
        // column 80.
        EXPECT_NE(line[0], ' ') << "row " << row;
        EXPECT_EQ(line[79], ' ') << "row " << row;
    }
}

TEST_F(InstructionsScreen, FinishedPageIsShownAndTheCursorStaysOnTheClosingRule) {
    EXPECT_EQ(m.video.mode(), ScreenMode::Text);
    EXPECT_EQ(m.video.active_page(), 0);
    EXPECT_EQ(m.video.visible_page(), 0);
    EXPECT_FALSE(m.video.cursor_visible());
    EXPECT_EQ(m.video.text_row(), 24);
    // The closing rule is one blank and 78 dashes, 79 characters in all, which leaves the cursor
    // on column 80 of the same row.
    EXPECT_EQ(m.video.get_text_column(), 80);
    ASSERT_FALSE(host.screens.empty());
    EXPECT_EQ(host.screens.front().screen, "instructions");
}

}  // namespace
}  // namespace kib::testing
