// Platforms and ladders drawn on the graphics screen: a platform's two white lines, a
// ladder's stack of boxes from its draw string.
#include "model/scenery.hpp"

#include <string_view>

namespace kib {

namespace {
constexpr std::string_view ladder_segment = "R6D3L6U3D3";
}  // namespace

void draw_platform(Video& video, int x1, int x2, int y) {
    video.draw_line(x1, y, x2, y, scenery::ground);
    video.draw_line(x1 + 1, y + 1, x2 - 1, y + 1, scenery::ground);
}

std::string ladder_commands(int colour, int segments) {
    std::string commands = "C" + std::to_string(colour);
    for (int i = 0; i < segments; ++i) commands += ladder_segment;
    return commands;
}

void draw_ladder(Video& video, int x, int y, int segments, int colour) {
    video.set_pixel(x, y, colour);
    video.run_draw_string(ladder_commands(colour, segments));
}

void draw_text_box(Video& video, int x1, int y1, int x2, int y2) {
    video.fill_box(x1, y1, x2, y2, scenery::empty);
    video.draw_box(x1, y1, x2, y2, scenery::ground);
}

}  // namespace kib
