// The instructions screen: the story, the obstacles, the keyboard controls and the
// credits on one 80-column text page, composed out of sight and then shown at once.
#include <array>
#include <string>
#include <string_view>

#include "screens/screens.hpp"

namespace kib {

namespace {

// Box-drawing characters of code page 437.
constexpr char horizontal = static_cast<char>(196);
constexpr char upright_branch_left = static_cast<char>(180);
constexpr char upright_branch_right = static_cast<char>(195);

std::string title_rule() {
    return " " + std::string(32, horizontal) + upright_branch_left + "MOPPLER KIB" +
           upright_branch_right + std::string(33, horizontal);
}

std::string closing_rule() {
    return " " + std::string(78, horizontal);
}

// Rows 2 to 14, under the title rule.
constexpr std::array<std::string_view, 13> story = {
    "",
    "   Kib is the Moppler on an automated space station. Unfortunately , The Robots",
    "have gone Berzerk!!! And are after Kib , the only Human they know of.  Kib must",
    "find all his keys and escape the space station ,or be killed by the Mad Robots.",
    "   Kib's keys are located around the station in  5  different rooms.  Obstacles",
    "which Kib must avoid include:   The Mad Robots , Long Jumps and Falls , and Low",
    "Oxygen.  In  some  of the  rooms are Special devices which may help Kib escape",
    "the robots such as the slides in room #2.",
    "   After finishing five rooms there is a special halftime and then play resumes",
    "only the robots are madder!  There are  Five  difficulty levels, Five different",
    "Halftimes , and a Special room. The special room is hidden , but finding it may",
    "be profitable. Can you find the special room?",
    "",
};

constexpr std::string_view controls_heading = "Keyboard Controls";
constexpr int controls_heading_column = 32;

// Rows 16 to 21, under the heading.
constexpr std::array<std::string_view, 6> controls = {
    "                  Left & right arrows  -  move Kib Left & right.",
    "                     Up & down arrows  -  move Kib up & down.",
    "                             Spacebar  -  Make Kib jump.",
    "                      End & PgDn keys  -  move Kib Left & right",
    "                                          one space only.",
    "",
};

// Rows 22 and 23.
constexpr std::array<std::string_view, 2> credits = {
    "Moppler Kib was designed and programmed by its original author.",
    "Brought to today's desktops, pixel for pixel, by the Moppler Kib port team.",
};
constexpr int credits_row = 22;

}  // namespace

void show_instructions(Game& game) {
    report_screen(game, Screen::Startup);
    Video& video = game.m.video;
    // Written to page 0 while page 1 is shown, so the player sees it only when done.
    video.set_screen_mode(ScreenMode::Text, 0, 1);
    video.clear_screen();
    video.set_text_position(1, 1, Cursor::Hidden);

    video.print_text(title_rule(), LineEnd::NewLine);
    for (std::string_view line : story) video.print_text(line, LineEnd::NewLine);

    video.set_text_position(std::nullopt, controls_heading_column);
    video.print_text(controls_heading, LineEnd::NewLine);
    for (std::string_view line : controls) video.print_text(line, LineEnd::NewLine);

    // The last three rows keep the cursor after their text, so the screen never
    // scrolls and row 25 stays free for the prompt that follows.
    int row = credits_row;
    for (std::string_view line : credits) {
        video.set_text_position(row++, 1);
        video.print_text(line);
    }
    video.set_text_position(row, 1);
    video.print_text(closing_rule());

    video.set_screen_mode(ScreenMode::Text, 0, 0);
}

}  // namespace kib
