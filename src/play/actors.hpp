// The actors on the screen: the hero, the robots and the movers, XOR-put so that a put
// erases what the last put at the same place drew. The rooms, the title and the
// halftimes all draw them this way.
#pragma once

#include "app/game.hpp"

namespace kib {

// The hero image at his position: put once it erases him, put again it draws him.
void put_hero(Game& game);

// Robot i's image at its position (Preset draws it inverted).
void put_robot(Game& game, int i, PutAction action = PutAction::Xor);

// A mover's image with its left end at x, on that row.
void put_mover(Game& game, float x, float row);

// The hero erased, moved by (dx, dy) and drawn again.
void move_hero(Game& game, float dx, float dy);

}  // namespace kib
