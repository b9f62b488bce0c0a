// Each room's own device, run by the main tick between the robots' contact test and
// their move.
#include "play/devices.hpp"

namespace kib {

TickStep room_device(Game& game) {
    const float number = game.s.room_number;
    if (number == room::station) return secret_passage_device(game);
    if (number == room::slides) return slide_device(game);
    if (number == room::elevators) return elevator_device(game);
    if (number == room::invisible_ladders) return invisible_ladder_device(game);
    if (number == room::movers) return mover_device(game);
    return TickStep::on();  // the special room has none
}

}  // namespace kib
