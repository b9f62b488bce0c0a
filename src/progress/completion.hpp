// The room's completion and its bonus.
#pragma once

#include "model/game.hpp"

namespace kib {

// The bonus box and count, then room entry.
Screen room_completion(Game& game);

}  // namespace kib
