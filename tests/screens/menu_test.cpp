// The menu: its lines for the current settings, the S and C toggles, the choices, the
// typed code, the level prompt and the level settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/screens.hpp"
#include "support/screen_fixture.hpp"

namespace kib::testing {
namespace {

// Feeds scripted keys to the menu and the level prompt, and checks the screen that each returns,
// the settings left in the game state and the text drawn. Drawing the menu and waiting for a key
// are separate calls, so a test can draw, queue keys and then wait. A wait that meets no choice
// ends when the script runs out, which the host reports by an exception. The later tests run on
// through several screens to see how the typed code and the level act on the room that is entered.
const std::string sound_on_line = "S   -  Play Sound on ";
const std::string sound_off_line = "S   -  Play Sound off";
const std::string joystick_line = "C   -  Joystick Control";
const std::string keyboard_line = "C   -  Keyboard Control";

// The menu after the first game has been chosen: its wait polls the keyboard.
class MenuScreen : public ::testing::Test, public ScreenFixture {
  protected:
    void SetUp() override { s.title_done = 1; }

    // Draws the menu, then handles the keys until the test has no more.
    void menu_with_keys(const std::vector<std::string>& keys) {
        EXPECT_EQ(menu(g), Screen::MenuWait);
        host.keys(keys);
        // None of the keys passed in may leave the menu. With P, V or Esc among them the wait
        // would return a screen, nothing would be thrown, and this check would fail.
        EXPECT_THROW(menu_wait(g), OutOfInput);
    }

    void expect_lines(const std::string& sound, const std::string& control) {
        EXPECT_EQ(screen_text(20, 10, 16), "P   -  Play game");
        // The text for sound on ends in a blank so that both versions are 21 characters long; it
        // has to cover the last letter of "off" when the line is redrawn.
        EXPECT_EQ(screen_text(21, 10, 21), sound);
        EXPECT_EQ(screen_text(22, 10, 23), control);
        EXPECT_EQ(screen_text(23, 10, 23), "V   -  View High Scores");
        EXPECT_EQ(screen_text(24, 8, 20), "`esc' -  Exit to DOS");
    }
};

struct ToggleCase {
    std::vector<std::string> keys;
    float sound_flag;
    float control_mode;
    const std::string& sound_line;
    const std::string& control_line;
};

TEST_F(MenuScreen, LinesNameTheCurrentSettings) {
    // In the mixed case S comes twice and C three times, so the sound is back at 1 and the control
    // mode ends at 1. Small letters count the same as capitals.
    const ToggleCase cases[] = {
        {{}, 1, 0, sound_on_line, joystick_line},
        {{"S"}, -2, 0, sound_off_line, joystick_line},
        {{"S", "S"}, 1, 0, sound_on_line, joystick_line},
        {{"C"}, 1, 1, sound_on_line, keyboard_line},
        {{"C", "C"}, 1, 0, sound_on_line, joystick_line},
        {{"s"}, -2, 0, sound_off_line, joystick_line},
        {{"c"}, 1, 1, sound_on_line, keyboard_line},
        {{"s", "C", "s", "c", "c"}, 1, 1, sound_on_line, keyboard_line},
    };
    for (const auto& c : cases) {
        // The cases share one game state, so both settings go back to their start before each;
        // otherwise a toggle would carry over into the next case.
        s.sound_flag = sound_on;
        s.control_mode = 0;
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        menu_with_keys(c.keys);
        EXPECT_EQ(s.sound_flag, c.sound_flag);
        EXPECT_EQ(s.control_mode, c.control_mode);
        expect_lines(c.sound_line, c.control_line);
    }
}

TEST_F(MenuScreen, LinesAreDrawnForSettingsKeptFromEarlier) {
    s.sound_flag = -2;
    s.control_mode = 1;
    // With no keys queued, the lines can come only from the drawing itself, which must read the
    // settings and not assume their defaults.
    menu_with_keys({});
    expect_lines(sound_off_line, keyboard_line);
}

TEST_F(MenuScreen, BoxIsDrawnOverWhateverIsOnTheScreen) {
    m.video.fill_box(0, 0, 319, 199, 2);
    // A half-typed code is left over on purpose: drawing the menu has to empty it, as checked
    // below.
    s.typed_code = "KI";
    menu_with_keys({});
    EXPECT_EQ(m.video.read_pixel(52, 146), 2);   // left of the box
    EXPECT_EQ(m.video.read_pixel(160, 100), 2);  // above it
    EXPECT_EQ(m.video.read_pixel(53, 146), 3);   // its frame
    EXPECT_EQ(m.video.read_pixel(258, 198), 3);
    EXPECT_EQ(m.video.read_pixel(60, 150), 0);  // inside, where no text is
    EXPECT_EQ(s.typed_code, "");
    EXPECT_TRUE(host.saw_screen("menu"));
    EXPECT_FALSE(m.video.cursor_visible());
}

struct ChoiceCase {
    std::string key;
    Screen next;
};

// P and V end the title animation for good and stop the tune.
TEST(MenuChoices, PlayAndViewLeaveTheMenu) {
    const ChoiceCase cases[] = {
        {"P", Screen::LevelPrompt},
        {"p", Screen::LevelPrompt},
        {"V", Screen::Table},
        {"v", Screen::Table},
    };
    for (const auto& c : cases) {
        ScreenFixture f;
        // The title comes first so that there is a tune to stop and an animation to end.
        title_screen(f.g);
        f.host.key_after(4, c.key);
        EXPECT_EQ(menu_wait(f.g), c.next) << c.key;
        EXPECT_EQ(f.s.title_done, 1) << c.key;
        // A note that is already sounding when the tune is cut stays for a short time, so the
        // clock has to pass that time before the queue can be expected to be empty.
        f.m.clock.advance(SoundQueue::cut_note_rings_on_us);
        EXPECT_EQ(f.m.sound_queue.size(f.m.clock.now()), 0u) << c.key;
    }
}

TEST_F(MenuScreen, EscEndsTheProgramOnACleared80ColumnScreen) {
    // Drawing the menu first means that there is something on the screen to clear.
    menu(g);
    host.key(keys::escape);
    EXPECT_EQ(menu_wait(g), Screen::Exit);
    EXPECT_EQ(m.video.mode(), ScreenMode::Text);
    EXPECT_EQ(m.video.active_page(), 0);
    EXPECT_EQ(m.video.visible_page(), 0);
    for (int row = 1; row <= text_rows; ++row)
        EXPECT_EQ(text_row(0, row), std::string(text_columns, ' ')) << "row " << row;
    ASSERT_FALSE(host.screens.empty());
    EXPECT_EQ(host.screens.back().screen, "exit");
}

struct TypedCase {
    std::vector<std::string> keys;
    std::string typed_code;
};

// The code holds at most four characters; a fifth empties it and is itself dropped. So A B D E F
// leaves nothing, and a G after that stands alone. K I B and an arrow key also reach five, as the
// arrow adds two.
TEST_F(MenuScreen, KeysThatAreNoChoiceBuildTheTypedCode) {
    const TypedCase cases[] = {
        {{"K", "I", "B", "3"}, "KIB3"},
        {{"k", "i", "b", "3"}, "kib3"},
        {{"A", "B", "D", "E", "F"}, ""},  // the fifth character empties it
        {{"K", "I", "B", "3", "X"}, ""},
        {{"A", "B", "D", "E", "F", "G"}, "G"},
        {{"K", "I", "B", keys::left}, ""},  // an extended key is two characters
        {{keys::up, "K"}, std::string{'\0', 'H', 'K'}},
        {{"K", "I", "S", "B", "3"}, "B3"},  // S and C start a new code
        {{"K", "c", "I"}, "I"},
        {{" ", "1"}, " 1"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty code because the menu is drawn again, and that clears it.
        menu_with_keys(c.keys);
        EXPECT_EQ(s.typed_code, c.typed_code) << ::testing::PrintToString(c.keys);
    }
}

TEST_F(MenuScreen, PollsThatFindNoKeyLeaveTheTypedCodeAlone) {
    menu(g);
    host.keys({"K", "I"});
    // The polls before B and 3 find nothing. They must not add to the code or empty it, or the
    // result would not be KIB3.
    host.key_after(5, "B");
    host.key_after(2, "3");
    host.end_after(3);
    EXPECT_THROW(menu_wait(g), OutOfInput);
    EXPECT_EQ(s.typed_code, "KIB3");
}

// The typed code is read by the room entry of the new game.
struct RoomCodeCase {
    std::vector<std::string> code;
    std::string level_key;
    float room;
    bool escape;          // the code starts with the escape and a halftime
    float level_in_room;  // the level once the room is entered
    float men_in_room;
    std::string code_left;  // the typed code once the room is entered
};

// KIB6 with level key 3 shows the longest way: the game starts at level 3, goes straight to the
// escape and halftime 3, and then enters room 1 at level 4 with a fourth man. A code for rooms 1
// to 5 leads to that room with the level and the three men unchanged.
TEST_F(MenuScreen, TypedRoomCodeChoosesTheFirstRoom) {
    const RoomCodeCase cases[] = {
        {{"K", "I", "B", "3"}, "1", 3, false, 1, 3, ""},
        {{"K", "I", "B", "1"}, "2", 1, false, 2, 3, ""},
        {{"K", "I", "B", "5"}, "1", 5, false, 1, 3, ""},
        {{"K", "I", "B", "6"}, "1", 1, true, 2, 4, ""},
        {{"K", "I", "B", "6"}, "3", 1, true, 4, 4, ""},
        // Codes naming no room are dropped: the game starts in room 1.
        {{"K", "I", "B", "0"}, "1", 1, false, 1, 3, ""},
        {{"K", "I", "B", "7"}, "1", 1, false, 1, 3, ""},
        {{"K", "I", "B", "8"}, "1", 1, false, 1, 3, ""},
        {{"K", "I", "B", "9"}, "1", 1, false, 1, 3, ""},
        {{"K", "I", "B", "X"}, "1", 1, false, 1, 3, ""},
        // Lower-case letters are no room code and stay in the typed code.
        {{"k", "i", "b", "3"}, "1", 1, false, 1, 3, "kib3"},
        {{"A", "B", "D", "E", "F"}, "1", 1, false, 1, 3, ""},
    };
    for (const auto& c : cases) {
        ScreenFixture f;
        f.s.title_done = 1;
        std::vector<std::string> keys = c.code;
        // The code has to come before P, because P leaves the menu; the next key then answers the
        // level prompt.
        keys.push_back("P");
        keys.push_back(c.level_key);
        f.host.keys(keys);
        f.run_until(Screen::Menu, Screen::Play);
        SCOPED_TRACE(::testing::PrintToString(c.code) + " level " + c.level_key);
        EXPECT_EQ(f.s.room_number, c.room);
        EXPECT_TRUE(f.host.saw_screen("room", std::to_string(px(c.room))));
        EXPECT_EQ(f.host.saw_screen("escape"), c.escape);
        // The level key can stand for the halftime's number here, since the escape plays the
        // halftime of the level just left and the levels used are below 6.
        EXPECT_EQ(f.host.saw_screen("halftime", c.level_key), c.escape);
        EXPECT_EQ(f.s.level, c.level_in_room);
        EXPECT_EQ(f.s.men_left, c.men_in_room);
        EXPECT_EQ(f.s.typed_code, c.code_left);
        // The room was drawn from its own layout.
        DataReader expected;
        expected.restart_layouts();
        // Entering a room leaves the reader just past that room's layout, so room 3 takes three
        // skips. After an escape the layouts start over, and room 1 takes one.
        for (float r = 1; r <= c.room; ++r) expected.skip_room();
        EXPECT_EQ(f.g.layout.position(), expected.position());
    }
}

TEST(MenuFromTitle, FirstKeysOfTheTitleAreMenuKeys) {
    ScreenFixture f;
    // The keys are spread over the title and the menu without a gap: K I B 4 picks the room, P
    // starts the game and 2 answers the level prompt.
    f.host.key_after(7, "K");
    f.host.keys({"I", "B"});
    f.host.key_after(2, "4");
    f.host.keys({"P", "2"});
    f.run_until(Screen::Title, Screen::Play);
    EXPECT_EQ(f.s.room_number, 4);
    EXPECT_EQ(f.s.level, 2);
    EXPECT_EQ(f.s.title_done, 1);
}

TEST_F(MenuScreen, LevelPromptTakesOnlyTheDigitsOneToFive) {
    // The refused keys include the digits on both sides of the range, 0 and 6, and an arrow key,
    // which arrives as two characters. The prompt has to go on waiting until the 4.
    host.keys({"0", "6", "9", "a", "P", keys::escape, keys::left, keys::space, keys::enter, "4"});
    EXPECT_EQ(new_game(g), Screen::LevelSettings);
    EXPECT_EQ(s.level, 4);
    // The 13 characters end with the answer itself, so a refused key that was echoed before it
    // would show up here.
    EXPECT_EQ(screen_text(12, 14, 13), "Level (1-5)?4");
    EXPECT_EQ(screen_text(23, 4, 32), "(Can you find the Special room?)");
    EXPECT_EQ(m.video.text_row(), 13);  // the answer ends the line
    EXPECT_TRUE(host.saw_screen("level-prompt"));
}

TEST_F(MenuScreen, NewGameStartsAfresh) {
    m.video.fill_box(0, 0, 319, 199, 3);
    // Each value set from here on differs from what a new game must have, so one that is left
    // alone fails its check below.
    s.score = 1234;
    s.men_left = 1;
    s.room_number = 4;
    s.level = 3;
    s.walk_direction = 1;
    s.vertical_direction = -1;
    s.fall_counter = 7;
    g.layout.restart_layouts();
    g.layout.skip_room();
    // Two skips move the layout position off the start, which makes its reset visible.
    g.layout.skip_room();
    host.key("2");
    new_game(g);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.men_left, 3);
    EXPECT_EQ(s.room_number, 0);
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.walk_direction, 0);
    EXPECT_EQ(s.vertical_direction, 0);
    EXPECT_EQ(s.fall_counter, 0);
    EXPECT_EQ(g.layout.position(), layout_start());
    EXPECT_EQ(m.video.read_pixel(300, 10), 0);  // the screen was cleared
}

struct SettingsCase {
    float level;
    float beam_range, robot_step, robots_fire, robots_chase;
};

TEST_F(MenuScreen, LevelSettingsFollowTheLevel) {
    // Levels 6 and 9 repeat the values of level 5, the highest that has its own.
    const SettingsCase cases[] = {
        {1, 0, 1, 0, 0},  {2, 0, 1, 0, 1},  {3, 60, 1, 1, 0}, {4, 0, 2, 0, 1},
        {5, 80, 2, 1, 1}, {6, 80, 2, 1, 1}, {9, 80, 2, 1, 1},
    };
    for (const auto& c : cases) {
        // The settings of the previous case are left in place, so each level has to write its
        // zeros too: after level 3 has set the beam range to 60 and the firing to 1, level 4 must
        // bring both back to 0.
        s.level = c.level;
        EXPECT_EQ(level_settings(g), Screen::RoomEntry);
        EXPECT_EQ(s.beam_range, c.beam_range) << "level " << c.level;
        EXPECT_EQ(s.robot_step, c.robot_step) << "level " << c.level;
        EXPECT_EQ(s.robots_fire, c.robots_fire) << "level " << c.level;
        EXPECT_EQ(s.robots_chase, c.robots_chase) << "level " << c.level;
    }
}

}  // namespace
}  // namespace kib::testing
