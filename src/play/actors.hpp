// The actors on the screen: the hero, the robots and the movers, XOR-put so that a put
// erases what the last put at the same place drew. The rooms, the title and the
// halftimes all draw them this way.
#pragma once

#include "model/game.hpp"

namespace kib {

// These are put several times in every main tick, so they are inline.

// The hero image at his position: put once it erases him, put again it draws him.
inline void put_hero(Game& game) {
    game.m.video.put_image(px(game.s.hero_x), px(game.s.hero_y), game.sprites.hero, PutAction::Xor);
}

// Robot i's image at its position (Preset draws it inverted).
inline void put_robot(Game& game, int i, PutAction action = PutAction::Xor) {
    game.m.video.put_image(px(game.s.robot_x[i]), px(game.s.robot_y[i]), game.sprites.robot,
                           action);
}

// A mover's image with its left end at x, on that row.
inline void put_mover(Game& game, float x, float row) {
    game.m.video.put_image(px(x), px(row), game.sprites.mover, PutAction::Xor);
}

// The hero erased, moved by (dx, dy) and drawn again.
inline void move_hero(Game& game, float dx, float dy) {
    put_hero(game);
    game.s.hero_x += dx;
    game.s.hero_y += dy;
    put_hero(game);
}

}  // namespace kib
