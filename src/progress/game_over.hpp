// Game over and high-score entry.
#pragma once

#include "model/game.hpp"

namespace kib {

Screen game_over(Game& game);
Screen hiscore_entry(Game& game);

}  // namespace kib
