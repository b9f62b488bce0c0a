// The room devices, run by main tick step 5 in their rooms.
#pragma once

#include "app/game.hpp"
#include "play/main_tick.hpp"

namespace kib {

// Chooses the device by room number and runs it.
TickStep room_device(Game& game);

TickStep secret_passage_device(Game& game);     // room 1
TickStep slide_device(Game& game);              // room 2
TickStep elevator_device(Game& game);           // room 3
TickStep invisible_ladder_device(Game& game);   // room 4
TickStep mover_device(Game& game);              // room 5

// Room 5's movers back at their starts (after a death in room 5).
void reset_movers(Game& game);

}  // namespace kib
