// Room play: the main tick, repeated until it hands over to another screen.
#pragma once

#include "model/game.hpp"
#include "play/tick_step.hpp"

namespace kib {

// Runs main ticks until one hands over; returns the screen it hands over to.
Screen room_play(Game& game);

// One main tick of room play, begun and ended on the machine; a tick that hands over
// ends room play.
TickStep room_play_tick(Game& game);

// One main tick, steps 1-7.
TickStep main_tick(Game& game);

// Step 7: the step of the hero's current state.
TickStep state_dispatch(Game& game);

}  // namespace kib
