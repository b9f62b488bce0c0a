// The four deaths, each with its scene, and their common ending.
#pragma once

#include "app/game.hpp"

namespace kib {

Scene death_caught(Game& game);
Scene death_long_fall(Game& game);
Scene death_bottom(Game& game);
Scene death_oxygen(Game& game);

// Robots and remaining keys off, oxygen reset, movers reset in room 5, a man lost;
// returns the room restart or game over.
Scene death_common_ending(Game& game);

}  // namespace kib
