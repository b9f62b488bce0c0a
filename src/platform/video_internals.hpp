// What the adapter's own sources share (the screen services, the draw-string interpreter
// and the number formats): faults whose messages name the call as the game made it, the
// range checks of colours and coordinates, and the line painter. Nothing outside the
// adapter includes it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kib::video_internals {

// Coordinates the adapter's drawing calls accept; anything the game computes lies far inside.
inline constexpr int coordinate_limit = 32767;

// Throws the MachineFault "draw_line(1, 2, 3, 4, 5): what", naming the call as the game
// made it. The message is built only here, out of line: the checks that guard the drawing
// calls stay a compare and a branch in the paths they guard.
[[noreturn, gnu::cold, gnu::noinline]] void call_fault(std::string_view name,
                                                       std::initializer_list<int> args,
                                                       std::string_view what);
// The same for a call with one text argument: "run_draw_string(\"C3R4\"): what".
[[noreturn, gnu::cold, gnu::noinline]] void quoted_call_fault(std::string_view name,
                                                              std::string_view argument,
                                                              std::string_view what);

inline bool is_colour(int colour) {
    return colour >= 0 && colour <= 3;
}

inline bool is_coordinate(int value) {
    return value >= -coordinate_limit && value <= coordinate_limit;
}

// A line in one colour on the 320x200 graphics screen, clipped to it.
void paint_line(std::uint8_t* screen, int x1, int y1, int x2, int y2, std::uint8_t value);

}  // namespace kib::video_internals
