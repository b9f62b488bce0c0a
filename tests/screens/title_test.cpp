// The title screen: its scene and menu box, the tune, and Kib's laps of the scene.
#include <gtest/gtest.h>

#include <string>

#include "screens/screens.hpp"
#include "support/pixel_case.hpp"
#include "support/screen_fixture.hpp"

namespace kib::testing {
namespace {

class TitleScreen : public ::testing::Test, public ScreenFixture {
  protected:
    void SetUp() override { next = title_screen(g); }

    Image area(int x, int y, const Image& like) const {
        return m.video.capture_image(x, y, x + like.width - 1, y + like.height - 1);
    }

    // Runs that many passes of the animation with no key pressed.
    void run_passes(int passes) {
        host.key_after(passes, "x");
        EXPECT_EQ(title_animation(g), "x");
    }

    Screen next{};
};

TEST_F(TitleScreen, SceneryLiesWhereItIsDrawn) {
    const PixelCase cases[] = {
        {12, 60, 3, "upper platform, left end"},
        {80, 60, 3, "upper platform, right end"},
        {12, 61, 0, "upper platform's second line is a pixel shorter"},
        {13, 61, 3, "upper platform's second line"},
        {50, 61, 2, "slide top"},
        {77, 88, 2, "slide foot of the first line"},
        {83, 88, 2, "slide foot of the last line"},
        {60, 71, 2, "slide, first line crossing row 71"},
        {130, 90, 3, "lower platform, right end"},
        {130, 91, 0, "lower platform's second line ends at 129"},
        {200, 90, 3, "right platform"},
        {251, 91, 1, "ladder top"},
        {257, 112, 1, "ladder's lowest box"},
        {254, 92, 0, "inside a ladder box"},
        {251, 113, 0, "below the ladder"},
        {280, 120, 3, "floor, right end"},
        {0, 120, 2, "the shaft's corner over the floor"},
        {1, 121, 3, "floor's second line"},
        {0, 40, 2, "shaft top"},
        {15, 80, 2, "shaft right side"},
        {8, 80, 0, "inside the shaft"},
        {53, 146, 3, "menu box corner"},
        {258, 198, 3, "menu box corner"},
        {100, 147, 0, "inside the menu box"},
    };
    for (const auto& c : cases) EXPECT_EQ(m.video.read_pixel(c.x, c.y), c.colour) << c.what;
}

TEST_F(TitleScreen, HeroAndMoverStandAtTheirStarts) {
    EXPECT_EQ(area(30, 48, g.sprites.hero), g.sprites.hero);
    EXPECT_EQ(area(131, 90, g.sprites.mover), g.sprites.mover);
    EXPECT_EQ(s.hero_x, 30);
    EXPECT_EQ(s.hero_y, 48);
    EXPECT_EQ(s.walk_direction, 1);
    EXPECT_EQ(s.vertical_direction, 0);
    EXPECT_EQ(s.mover_x[0], 131);
}

TEST_F(TitleScreen, NameAndMenuLinesAreWritten) {
    EXPECT_EQ(screen_text(1, 20, 7), "Moppler");
    EXPECT_EQ(screen_text(2, 20, 5), "  Kib");
    EXPECT_EQ(screen_text(20, 10, 16), "P   -  Play game");
    EXPECT_EQ(screen_text(21, 10, 21), "S   -  Play Sound on ");
    EXPECT_EQ(screen_text(22, 10, 23), "C   -  Joystick Control");
    EXPECT_EQ(screen_text(23, 10, 23), "V   -  View High Scores");
    EXPECT_EQ(screen_text(24, 8, 20), "`esc' -  Exit to DOS");
}

TEST_F(TitleScreen, ReportsItselfPlaysTheTuneAndHandsOverToTheMenuWait) {
    ASSERT_FALSE(host.screens.empty());
    EXPECT_EQ(host.screens.front().screen, "title");
    EXPECT_FALSE(host.saw_screen("menu"));
    EXPECT_GT(m.sound_queue.size(m.clock.now()), 0u);
    EXPECT_TRUE(m.music.background);
    EXPECT_EQ(next, Screen::MenuWait);
    EXPECT_EQ(m.video.text_row(), 1);
    EXPECT_EQ(m.video.get_text_column(), 1);
    EXPECT_FALSE(m.video.cursor_visible());
}

TEST(TitleTune, PlaysWithTheSoundSwitchedOff) {
    ScreenFixture f;
    f.s.sound_flag = -2;
    title_screen(f.g);
    EXPECT_GT(f.m.sound_queue.size(f.m.clock.now()), 0u);
}

// Where Kib and the mover are after a number of passes of one lap.
struct LapCase {
    int passes;
    float hero_x, hero_y, mover_x;
    const char* where;
};

TEST_F(TitleScreen, HeroLapsTheSceneAndTheMoverFollows) {
    const LapCase lap[] = {
        {20, 50, 48, 131, "top of the slide"},
        {21, 51, 49, 131, "first step down the slide"},
        {50, 80, 78, 131, "foot of the slide"},
        {105, 135, 78, 131, "the mover has not moved yet"},
        {106, 136, 78, 132, "the mover starts to follow"},
        {159, 189, 78, 185, "the mover stops at the right platform"},
        {221, 251, 78, 185, "top of the ladder"},
        {251, 251, 108, 185, "foot of the ladder"},
        {252, 250, 108, 185, "left along the floor"},
        {498, 4, 108, 185, "foot of the shaft"},
        {558, 4, 48, 185, "top of the shaft"},
        {559, 5, 48, 131, "right again, the mover back at its start"},
        {584, 30, 48, 131, "one lap done"},
        {584 + 106, 136, 78, 132, "the second lap's mover follows again"},
    };
    int done = 0;
    for (const auto& c : lap) {
        run_passes(c.passes - done);
        done = c.passes;
        EXPECT_EQ(s.hero_x, c.hero_x) << c.where;
        EXPECT_EQ(s.hero_y, c.hero_y) << c.where;
        EXPECT_EQ(s.mover_x[0], c.mover_x) << c.where;
    }
}

TEST_F(TitleScreen, LapLeavesTheScreenAsItWas) {
    const auto before = m.video.pixels();
    run_passes(584);
    EXPECT_EQ(m.video.pixels(), before);
}

TEST_F(TitleScreen, EachPassWaitsFiftyLoops) {
    const Micros start = m.clock.now();
    run_passes(10);
    // Ten passes of 50 loops each, plus the ten polls that found no key.
    EXPECT_EQ(m.clock.now() - start,
              10 * (50 * timing::pause_iteration_us + timing::empty_poll_us));
}

struct OptionCase {
    std::string key;
    int row;
    std::string line;
};

// S and C rewrite their line, stop the tune and let the animation go on from where it
// stopped.
TEST(TitleOptions, OptionKeysRewriteTheirLineAndTheAnimationGoesOn) {
    const OptionCase cases[] = {
        {"S", 21, "S   -  Play Sound off  "},
        {"s", 21, "S   -  Play Sound off  "},
        {"C", 22, "C   -  Keyboard Control"},
        {"c", 22, "C   -  Keyboard Control"},
    };
    for (const auto& c : cases) {
        ScreenFixture f;
        title_screen(f.g);
        f.host.key_after(10, c.key);
        f.host.end_after(5);
        EXPECT_THROW(menu_wait(f.g), OutOfInput);
        EXPECT_EQ(f.screen_text(c.row, 10, 23), c.line) << c.key;
        EXPECT_EQ(f.s.hero_x, 45) << c.key;  // 15 passes from x 30
        EXPECT_EQ(f.s.title_done, 0) << c.key;
        EXPECT_EQ(f.m.sound_queue.size(f.m.clock.now()), 0u) << c.key;  // the tune stopped
    }
}

TEST_F(TitleScreen, TypedKeysGoToTheCodeWhileTheAnimationRuns) {
    host.keys({"K", "I", "B"});
    host.key_after(3, "3");
    host.end_after(2);
    EXPECT_THROW(menu_wait(g), OutOfInput);
    EXPECT_EQ(s.typed_code, "KIB3");
    EXPECT_EQ(s.hero_x, 35);
    EXPECT_GT(m.sound_queue.size(m.clock.now()), 0u);  // typed keys leave the tune playing
}

TEST_F(TitleScreen, EscLeavesTheProgram) {
    host.key_after(3, keys::escape);
    EXPECT_EQ(menu_wait(g), Screen::Exit);
    EXPECT_TRUE(host.saw_screen("exit"));
    EXPECT_EQ(m.video.mode(), ScreenMode::Text);
}

}  // namespace
}  // namespace kib::testing
