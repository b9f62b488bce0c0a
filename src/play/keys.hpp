// Keys: the main tick's step that takes one.
#pragma once

#include "model/game.hpp"
#include "play/tick_step.hpp"

namespace kib {

// Main tick step 3 found the hero on a key: takes it. Hands over to the bonus when it
// was the room's last key, otherwise the tick goes on.
TickStep key_pick_up(Game& game);

}  // namespace kib
