// Room entry, special-room entry, room restart and room drawing.
#pragma once

#include "model/game.hpp"

namespace kib {

Screen room_entry(Game& game);          // next room (or the typed code's), then play
Screen special_room_entry(Game& game);  // room number already 6
Screen room_restart(Game& game);        // after a death while men are left

// Draws the current room from its layout (or the special room's scenery).
void draw_room(Game& game);
// The special room's scenery and hint text (room drawing for room 6).
void draw_special_room(Game& game);
// The status line's room name and "Score-" with the score.
void write_status_line(Game& game);
// The men-left icons at columns 22-25 of the status line.
void draw_men_left(Game& game);

}  // namespace kib
