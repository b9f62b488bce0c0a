// The room devices, run by main tick step 5 in their rooms.
#pragma once

#include <array>

#include "model/game.hpp"
#include "play/tick_step.hpp"

namespace kib {

// Chooses the device by room number and runs it.
TickStep room_device(Game& game);

TickStep secret_passage_device(Game& game);    // room 1
TickStep slide_device(Game& game);             // room 2
TickStep elevator_device(Game& game);          // room 3
TickStep invisible_ladder_device(Game& game);  // room 4
TickStep mover_device(Game& game);             // room 5

// Room 5's three movers: the row each rides along, where it starts and the x it moves up
// to.
struct MoverTrack {
    float row;
    float start_x;
    float stops_at;  // it moves while its x is below this
};
inline constexpr std::array<MoverTrack, 3> mover_tracks = {
    {{23, 86, 151}, {96, 136, 265}, {185, 114, 212}}};

// Every mover's start, as the game state holds the movers' x.
constexpr std::array<float, 3> mover_start_x() {
    return {mover_tracks[0].start_x, mover_tracks[1].start_x, mover_tracks[2].start_x};
}

// Room 5's movers back at their starts (after a death in room 5).
void reset_movers(Game& game);

}  // namespace kib
