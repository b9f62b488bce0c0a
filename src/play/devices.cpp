// Each room's own device, run by the main tick between the robots' contact test and
// their move.
#include "play/devices.hpp"

namespace kib {

TickStep room_device(Game& game) {
    const float room = game.s.room_number;
    if (room == 1) return secret_passage_device(game);
    if (room == 2) return slide_device(game);
    if (room == 3) return elevator_device(game);
    if (room == 4) return invisible_ladder_device(game);
    if (room == 5) return mover_device(game);
    return TickStep::on();  // the special room has none
}

}  // namespace kib
