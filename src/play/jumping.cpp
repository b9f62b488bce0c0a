// Jumping and falling: a jump rises one pixel a tick for eleven ticks and then comes
// down, carried sideways by the walk direction; a fall drops one pixel a tick. A long
// fall kills on landing, and so does dropping past the bottom of a room with no floor.
#include "play/actors.hpp"
#include "play/hero.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

// Main ticks of a jump and a fall, as the jump and fall counters count them.
constexpr float jump_turns_down_ticks = 12;  // rising below this count, descending from it
constexpr float jump_becomes_fall_ticks = 24;
constexpr float long_fall_ticks = 28;
constexpr float lowest_hero_y = 180;  // the bottom test: hero y may not pass it

bool passes_bottom(const GameState& s) {
    return s.hero_y + s.vertical_direction > lowest_hero_y;
}

void land(GameState& s) {
    s.hero_state = hero::standing;
    s.walk_direction = 0;
}

void start_fall(GameState& s) {
    s.fall_counter = 0;
    s.hero_state = hero::falling;
}

}  // namespace

TickStep jumping_step(Game& game) {
    GameState& s = game.s;
    s.jump_counter += 1;
    discard_key(game);
    s.vertical_direction = s.jump_counter < jump_turns_down_ticks ? -1 : 1;
    // He does not rise above the top of the screen.
    if (s.vertical_direction == -1 && s.hero_y == 0) s.vertical_direction = 0;
    put_hero(game);
    bounce_at_screen_edge(s);
    if (passes_bottom(s)) return TickStep::hand_over(Screen::DeathBottom);
    s.hero_x += s.walk_direction;
    s.hero_y += s.vertical_direction;
    put_hero(game);
    if (s.jump_counter > jump_turns_down_ticks && ground_under_feet(game)) land(s);
    // The last tick of a jump makes him a faller, even if he has just landed.
    if (s.jump_counter == jump_becomes_fall_ticks) start_fall(s);
    return TickStep::end_tick();
}

TickStep falling_step(Game& game) {
    GameState& s = game.s;
    discard_key(game);
    put_hero(game);
    s.hero_x += s.walk_direction;
    s.hero_y += 1;
    s.fall_counter += 1;
    // Looked at after the move, so a slanting fall may touch x 0 or 313 before it turns.
    bounce_at_screen_edge(s);
    // The vertical direction is whatever the last climb or jump left in it.
    if (passes_bottom(s)) return TickStep::hand_over(Screen::DeathBottom);
    put_hero(game);
    if (ground_under_feet(game)) {
        s.hero_state = hero::standing;
        if (s.fall_counter >= long_fall_ticks) return TickStep::hand_over(Screen::DeathLongFall);
    }
    return TickStep::end_tick();
}

}  // namespace kib
