/*
 * Puts the actors' images on the graphics screen, where a second XOR at the same place restores
 * the scenery.
 */
#include "play/actors.hpp"

namespace kib {

void put_hero(Game& game) {
    game.video().put_image(px(game.s.hero_x), px(game.s.hero_y), game.sprites.hero, PutAction::Xor);
}

void put_robot(Game& game, int i, PutAction action) {
    game.video().put_image(px(game.s.robot_x[i]), px(game.s.robot_y[i]), game.sprites.robot,
                           action);
}

void put_mover(Game& game, float x, float row) {
    game.video().put_image(px(x), px(row), game.sprites.mover, PutAction::Xor);
}

void move_hero(Game& game, float dx, float dy) {
    GameState& s = game.s;
    // The hero must be on screen already; this put erases him, so it has to come before his
    // position changes.
    put_hero(game);
    s.hero_x += dx;
    s.hero_y += dy;
    put_hero(game);
}

}  // namespace kib
