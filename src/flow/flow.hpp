// Start-up and the hand-over between screens.
#pragma once

#include "model/game.hpp"

namespace kib {

// Start-up steps 1-8: instructions, high-score load, joystick, movers, sound flag,
// graphics mode, images, room tables. Returns the title screen.
Screen startup(Game& game);

// Start-up steps 3-8: the joystick, the movers, the sound flag, the graphics mode, the
// images and the room tables, leaving the graphics screen cleared.
void prepare_graphics(Game& game);

// Runs one screen and returns the next.
Screen run_screen(Game& game, Screen screen);

// The dispatcher: runs screens from start-up until the program ends.
void run_game(Game& game);

}  // namespace kib
