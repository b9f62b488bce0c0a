// The scenery pieces every screen builds its rooms from: platforms and ladders, drawn
// the same way in the rooms, the title, the halftimes and the special room; and the
// boxes that the menu and the messages are written in over the screen.
#pragma once

#include <string>

#include "platform/video.hpp"

namespace kib {

// The colours of the scenery, as the rules read them back from the screen: the hero stands
// on ground (white), climbs ladder colour (cyan), rides slides (magenta) and falls through
// empty (the background). A key's lowest pixel is ladder colour too.
namespace scenery {
inline constexpr int empty = 0;
inline constexpr int ladder = 1;
inline constexpr int slide = 2;
inline constexpr int ground = 3;
}  // namespace scenery

// A platform: a white line from (x1, y) to (x2, y) and one a pixel shorter at each end
// under it.
void draw_platform(Video& video, int x1, int x2, int y);

// The draw string of a ladder: the colour, then one 7x4 box for each segment, each box
// 3 rows below the last.
std::string ladder_commands(int colour, int segments);

// A ladder of 7x4 boxes one under the other, 3 pixels apart, from (x, y) down, in
// colour 1 or 2, started with a pixel of that colour at (x, y).
void draw_ladder(Video& video, int x, int y, int segments, int colour);

// A box for text over the screen: emptied to colour 0, framed in white.
void draw_text_box(Video& video, int x1, int y1, int x2, int y2);

}  // namespace kib
