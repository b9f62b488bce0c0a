// The special room: a secret corridor between room 1 and room 2, reached only through
// the passage at the right edge of room 1. Two long floors, a ladder between them, and
// a hint on how to start the game in any room.
#include <array>
#include <string_view>

#include "model/scenery.hpp"
#include "play/room_entry.hpp"

namespace kib {

namespace {

// The lower floor has two holes to jump, at x 51-59 and x 261-269.
struct Line {
    int x1, y1, x2, y2;
};
constexpr std::array<Line, 3> lower_floor = {{
    {0, 191, 50, 191},
    {60, 191, 260, 191},
    {270, 191, 319, 191},
}};
constexpr std::array<Line, 2> upper_floor = {{
    {0, 140, 319, 140},
    {0, 141, 319, 141},
}};

constexpr std::array<std::string_view, 11> hint = {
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

constexpr int ladder_x = 157;
constexpr int ladder_top = 141;
constexpr int ladder_segments = 14;
// A rung one pixel above the head of Kib standing on the lower floor, where the climb
// test looks for ladder colour.
constexpr int ladder_foot_rung = 178;

void draw_lines(Video& video, const auto& lines) {
    for (const Line& l : lines) video.draw_line(l.x1, l.y1, l.x2, l.y2, scenery::ground);
}

}  // namespace

void draw_special_room(Game& game) {
    Video& video = game.m.video;
    draw_lines(video, lower_floor);
    draw_lines(video, upper_floor);

    video.set_text_position(1, 1, Cursor::Hidden);
    for (std::string_view line : hint) video.print_text(line, LineEnd::NewLine);

    draw_ladder(video, ladder_x, ladder_top, ladder_segments, scenery::ladder);
    video.draw_line(ladder_x, ladder_foot_rung, ladder_x + 6, ladder_foot_rung, scenery::ladder);
}

}  // namespace kib
