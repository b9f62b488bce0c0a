// The hero's steps, one per tick by hero state, with their control input.
#pragma once

#include <string>

#include "model/game.hpp"
#include "play/tick_step.hpp"

namespace kib {

// Key normalisation: an extended key keeps only its scan-code character. The key is
// changed where it stands: the game keeps it as it polls it, every tick.
inline void normalise_key(std::string& key) {
    if (key.size() == 2) key.erase(0, 1);
}

TickStep standing_step(Game& game);  // states 0, 5, 7 and any other
TickStep climbing_step(Game& game);  // state 3
TickStep jumping_step(Game& game);   // state 2
TickStep falling_step(Game& game);   // state 1
TickStep sliding_step(Game& game);   // state 4
TickStep riding_step(Game& game);    // state 6

// The walking step: one pixel sideways with the edge bounce and the step-up rule.
void walking_step(Game& game);

}  // namespace kib
