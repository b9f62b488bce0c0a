// Room 5's movers: white trays that carry a hero standing on them to the right, two
// pixels per tick, until each reaches the end of its run.
#include <array>
#include <cstddef>

#include "play/actors.hpp"
#include "play/devices.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

constexpr const auto& movers = mover_tracks;

constexpr float step = 2;
constexpr float riding_height = 12;  // hero y + 12 on the mover's row
constexpr float carry_reach = 12;    // hero x strictly between mover x and mover x + 12

bool carries_hero(const GameState& s, std::size_t i) {
    const float x = s.mover_x[i];
    return s.hero_y + riding_height == movers[i].row && x < movers[i].stops_at && x < s.hero_x &&
           s.hero_x < x + carry_reach;
}

void carry(Game& game, std::size_t i) {
    GameState& s = game.s;
    put_hero(game);
    put_mover(game, s.mover_x[i], movers[i].row);
    s.mover_x[i] += step;
    s.hero_x += step;
    put_hero(game);
    put_mover(game, s.mover_x[i], movers[i].row);
}

}  // namespace

TickStep mover_device(Game& game) {
    for (std::size_t i = 0; i < movers.size(); ++i) {
        if (!carries_hero(game.s, i)) continue;
        carry(game, i);
        break;
    }
    return TickStep::on();
}

void reset_movers(Game& game) {
    for (std::size_t i = 0; i < movers.size(); ++i) {
        float& x = game.s.mover_x[i];
        put_mover(game, x, movers[i].row);
        x = movers[i].start_x;
        put_mover(game, x, movers[i].row);
    }
}

}  // namespace kib
