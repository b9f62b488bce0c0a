// What the title animation and the halftimes share: Kib stepping along his course, and
// a mover that keeps under him as he walks onto it.
#pragma once

#include "model/game.hpp"

namespace kib {

// Kib's step in a cartoon: erased, moved by his walk direction across and his vertical
// direction down, drawn again.
void step_hero(Game& game);

// Mover 1's run: the row it rides along, how far Kib must be beyond its x for it to
// move, and the x it stops at.
struct MoverRun {
    float row;
    float lead;
    float stop;
};

// Mover 1 moves one pixel right while Kib is more than the lead beyond it, up to its stop.
void mover_follows_hero(Game& game, const MoverRun& run);

}  // namespace kib
