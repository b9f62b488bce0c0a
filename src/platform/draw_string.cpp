// The draw-command language: moves of the draw cursor that paint lines as they go, and
// the colour they paint in.
#include <string>

#include "platform/video.hpp"
#include "platform/video_internals.hpp"

namespace kib {

using namespace video_internals;

namespace {

constexpr int count_limit = 32767;  // the largest count of a draw command

// Commands are letters of either case; the program runs in the "C" locale, where these are
// what std::toupper and std::isdigit see, without a call into the library for each one.
char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void Video::run_draw_string(std::string_view commands) {
    const auto fault = [&](std::string_view what) {
        quoted_call_fault("run_draw_string", commands, what);
    };
    if (mode_ != ScreenMode::Graphics) fault("the screen is not in graphics mode");
    for (std::size_t i = 0; i < commands.size();) {
        const char command = upper_case(commands[i++]);
        if (command == ';' || command == ' ') continue;
        int count = 1;
        if (i < commands.size() && is_digit(commands[i])) {
            count = 0;
            while (i < commands.size() && is_digit(commands[i])) {
                count = count * 10 + (commands[i++] - '0');
                if (count > count_limit) fault("count too large");
            }
        }
        int dx = 0;
        int dy = 0;
        switch (command) {
            case 'C':
                if (!is_colour(count)) fault("colour must be 0 to 3");
                draw_colour_ = count;
                continue;
            case 'U':
                dy = -count;
                break;
            case 'D':
                dy = count;
                break;
            case 'L':
                dx = -count;
                break;
            case 'R':
                dx = count;
                break;
            case 'E':
                dx = count, dy = -count;
                break;
            case 'F':
                dx = count, dy = count;
                break;
            case 'G':
                dx = -count, dy = count;
                break;
            case 'H':
                dx = -count, dy = -count;
                break;
            // DEPARTURE(machine-faults): a command outside the game's subset is a MachineFault.
            default:
                fault(std::string("unknown command '") + command + "'");
        }
        const int x = cursor_x_ + dx;
        const int y = cursor_y_ + dy;
        if (!is_coordinate(x) || !is_coordinate(y)) fault("the cursor leaves the plane");
        paint_line(graphics_.data(), cursor_x_, cursor_y_, x, y,
                   static_cast<std::uint8_t>(draw_colour_));
        cursor_x_ = x;
        cursor_y_ = y;
    }
    changed_visible();
}

}  // namespace kib
