// The four deaths, each with its scene, and their common ending.
#pragma once

#include "model/game.hpp"

namespace kib {

Screen death_caught(Game& game);
Screen death_long_fall(Game& game);
Screen death_bottom(Game& game);
Screen death_oxygen(Game& game);

// Robots and remaining keys off, oxygen reset, movers reset in room 5, a man lost;
// returns the room restart or game over.
Screen death_common_ending(Game& game);

}  // namespace kib
