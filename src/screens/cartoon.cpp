// The cartoon steps of the title animation and the halftimes: Kib stepping along his
// course and the mover that follows under him.
#include "screens/cartoon.hpp"

#include "play/actors.hpp"

namespace kib {

void step_hero(Game& game) {
    move_hero(game, game.s.walk_direction, game.s.vertical_direction);
}

void mover_follows_hero(Game& game, const MoverRun& run) {
    GameState& s = game.s;
    if (s.hero_x > s.mover_x[0] + run.lead && s.mover_x[0] < run.stop) {
        put_mover(game, s.mover_x[0], run.row);
        s.mover_x[0] += 1;
        put_mover(game, s.mover_x[0], run.row);
    }
}

}  // namespace kib
