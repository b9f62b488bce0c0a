// Game over and high-score entry.
#pragma once

#include "app/game.hpp"

namespace kib {

Scene game_over(Game& game);
Scene hiscore_entry(Game& game);

}  // namespace kib
