// Room 3's elevators: invisible cars in the three magenta shafts carry the hero one
// pixel per tick, up in the outer shafts and down in the middle one. He may walk about
// inside the shaft; once his centre column is out of it he falls.
#include <array>

#include "play/actors.hpp"
#include "play/devices.hpp"
#include "play/hero.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

struct Shaft {
    float centre;
    float direction;  // -1 up, +1 down
};

// Tested in this order: middle, left, right.
constexpr std::array<Shaft, 3> shafts = {{{160, 1}, {60, -1}, {260, -1}}};

constexpr float pick_up_reach = 7;  // the centre column strictly within 7 of the centre
constexpr float riding_reach = 8;   // within 8 inclusive he stays in the shaft
constexpr float highest_y = 55;     // the elevators act for hero y 55-177
constexpr float lowest_y = 177;

bool within_reach(float y) {
    return y >= highest_y && y <= lowest_y;
}

bool picks_up(const Shaft& shaft, float centre_column) {
    return shaft.centre - pick_up_reach < centre_column &&
           centre_column < shaft.centre + pick_up_reach;
}

bool out_of_shaft(const GameState& s) {
    const float centre_column = s.hero_x + 3;
    return centre_column < s.elevator_centre - riding_reach ||
           centre_column > s.elevator_centre + riding_reach;
}

}  // namespace

TickStep elevator_device(Game& game) {
    GameState& s = game.s;
    if (s.hero_state == hero::falling || !within_reach(s.hero_y)) return TickStep::on();
    for (const Shaft& shaft : shafts) {
        if (!picks_up(shaft, s.hero_x + 3)) continue;
        s.elevator_direction = shaft.direction;
        s.elevator_centre = shaft.centre;
        s.hero_state = hero::riding;
        break;
    }
    return TickStep::on();
}

TickStep riding_step(Game& game) {
    GameState& s = game.s;
    read_riding_input(game);
    if (!within_reach(s.hero_y)) s.elevator_direction = 0;
    move_hero(game, s.walk_direction, s.elevator_direction);
    if (out_of_shaft(s)) {
        s.hero_state = hero::falling;
        s.fall_counter = 0;
        s.walk_direction = 0;
    }
    return TickStep::end_tick();
}

}  // namespace kib
