// The three Mad Robots: patrol, chase, charge and beam, and the contact test.
#pragma once

#include "model/game.hpp"
#include "play/tick_step.hpp"

namespace kib {

// Main tick step 4: true when a robot touches the hero.
bool robot_touches_hero(const GameState& s);

// Main tick step 6: the robot whose turn it is walks, charges or fires. Hands over to
// the caught death when a beam hits.
TickStep robot_action(Game& game);

// The level settings for a level (above 5: those of level 5).
void apply_level_settings(GameState& s);

}  // namespace kib
