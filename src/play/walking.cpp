// Walking along white scenery and climbing cyan ladders, one pixel per tick. The only
// scenery that matters is the pixel under the hero's centre column; nothing blocks him
// sideways.
#include "model/scenery.hpp"
#include "play/actors.hpp"
#include "play/hero.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

constexpr float leftmost_x = 1;
constexpr float rightmost_x = 312;
constexpr float lowest_image_y = 188;  // the lowest hero y whose image fits on the screen

constexpr float footstep_frequency = 40;
constexpr float footstep_ticks = 0.1f;
constexpr float climb_up_frequency = 550;
constexpr float climb_down_frequency = 500;
constexpr float climb_tone_ticks = 0.2f;

// Footsteps and climbing tones sound on every third tick, when robot 1 has its turn.
bool tone_tick(const Game& game) {
    return game.sound_is_on() && game.s.robot_turn == 1;
}

void climbing_tone(Game& game, float direction) {
    if (!tone_tick(game)) return;
    if (direction == -1) game.m.play_tone(climb_up_frequency, climb_tone_ticks);
    if (direction == 1) game.m.play_tone(climb_down_frequency, climb_tone_ticks);
}

// A ledge top: white under the feet and nothing on the feet row.
bool on_ledge_top(const Game& game) {
    return ground_under_feet(game) && hero_pixel(game, 3, 11) == scenery::empty;
}

// DEPARTURE(room5-ladder-death): the death by the bottom of the screen instead of drawing the
// hero image off the screen.
// Only room 5's ladder at x 213 has no ledge at its foot: a climb down it runs on
// through the status line, and the hero who reaches the bottom of the screen dies as
// if he had fallen off it.
bool climbs_off_bottom(const GameState& s, float direction) {
    return s.hero_y + direction > lowest_image_y;
}

TickStep keyboard_climbing_step(Game& game) {
    GameState& s = game.s;
    read_climbing_key(game);
    put_hero(game);
    climbing_tone(game, s.vertical_direction);
    if (climbs_off_bottom(s, s.vertical_direction)) return TickStep::hand_over(Screen::DeathBottom);
    s.hero_y += s.vertical_direction;
    put_hero(game);
    if (on_ledge_top(game)) {
        s.hero_state = hero::standing;
        s.walk_direction = 0;
    }
    return TickStep::end_tick();
}

}  // namespace

int hero_pixel(const Game& game, float dx, float dy) {
    return game.m.video.read_pixel(px(game.s.hero_x + dx), px(game.s.hero_y + dy));
}

bool ground_under_feet(const Game& game) {
    return hero_pixel(game, 3, 12) == scenery::ground;
}

void bounce_at_screen_edge(GameState& s) {
    const float next_x = s.hero_x + s.walk_direction;
    if (next_x < leftmost_x || next_x > rightmost_x) s.walk_direction = -s.walk_direction;
}

bool climb_can_start(const Game& game, float direction) {
    // Up: a ladder pixel just above the head. Down: one on the row below the floor row.
    if (direction < 0) return hero_pixel(game, 3, -1) == scenery::ladder;
    return hero_pixel(game, 3, 13) == scenery::ladder;
}

void walking_step(Game& game) {
    GameState& s = game.s;
    put_hero(game);
    bounce_at_screen_edge(s);
    s.hero_x += s.walk_direction;
    // A rise of one pixel lifts him; a higher one he walks into.
    if (hero_pixel(game, 3, 11) == scenery::ground && hero_pixel(game, 3, 10) != scenery::ground)
        s.hero_y -= 1;
    put_hero(game);
    if (tone_tick(game)) game.m.play_tone(footstep_frequency, footstep_ticks);
}

TickStep joystick_climbing_move(Game& game) {
    GameState& s = game.s;
    const float direction = stick_direction(s.stick_y);
    put_hero(game);
    if (direction != 0) {
        if (climbs_off_bottom(s, direction)) return TickStep::hand_over(Screen::DeathBottom);
        s.hero_y += direction;
        climbing_tone(game, direction);
    }
    put_hero(game);
    if (on_ledge_top(game)) s.hero_state = hero::standing;
    return TickStep::end_tick();
}

TickStep climbing_step(Game& game) {
    if (game.keyboard_mode()) return keyboard_climbing_step(game);
    read_stick(game);
    return joystick_climbing_move(game);
}

}  // namespace kib
