// Room 2's slides: a hero standing over a slide's top cap drops into it and is carried
// down, straight or at 45 degrees, until there is white under his feet. A slide is never
// a fall.
#include "model/scenery.hpp"
#include "play/actors.hpp"
#include "play/devices.hpp"
#include "play/hero.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

// The column whose centre (column + 3) is the rightmost slide pixel of the run on
// row hero y + 13 that holds the hero's centre column.
float right_end_of_cap(const Game& game) {
    const GameState& s = game.s;
    const Video& v = game.m.video;
    const int row = px(s.hero_y + 13);
    float column = s.hero_x;
    do {
        column += 1;
    } while (v.read_pixel(px(column + 3), row) == scenery::slide);
    return column - 1;
}

// The second row of a slide, read from the right end of its cap, gives its direction.
bool read_slide_direction(Game& game, float cap_end) {
    GameState& s = game.s;
    const Video& v = game.m.video;
    const int row = px(s.hero_y + 14);
    struct Probe {
        float dx;
        float direction;
    };
    for (const Probe probe : {Probe{4, 1}, Probe{3, 0}, Probe{2, -1}}) {
        if (v.read_pixel(px(cap_end + probe.dx), row) == scenery::slide) {
            s.walk_direction = probe.direction;
            return true;
        }
    }
    return false;
}

}  // namespace

TickStep slide_device(Game& game) {
    GameState& s = game.s;
    if (s.hero_state != hero::standing) return TickStep::on();
    if (hero_pixel(game, 3, 13) != scenery::slide) return TickStep::on();
    s.hero_state = hero::sliding;
    if (read_slide_direction(game, right_end_of_cap(game))) return TickStep::on();
    // Not a slide's cap after all: he slides on as he was walking, at once, and no
    // robot moves in this tick.
    sliding_step(game);
    return TickStep::end_tick();
}

TickStep sliding_step(Game& game) {
    GameState& s = game.s;
    discard_key(game);
    move_hero(game, s.walk_direction, 1);
    if (ground_under_feet(game)) s.hero_state = hero::standing;
    return TickStep::end_tick();
}

}  // namespace kib
