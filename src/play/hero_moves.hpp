// What the hero's steps and the room devices share: the screen-edge bounce, the scenery tests
// around him, the climbing move and the input each step reads.
#pragma once

#include "model/game.hpp"
#include "play/tick_step.hpp"

namespace kib {

// --- the hero and the scenery around him (walking.cpp) ---

// The scenery colour at (hero x + dx, hero y + dy).
int hero_pixel(const Game& game, float dx, float dy);
// White under the centre column of the feet: the hero has ground to stand on.
bool ground_under_feet(const Game& game);
// Turns the walk direction round when the next step would take hero x out of 1-312.
void bounce_at_screen_edge(GameState& s);
// A ladder pixel where a climb up (-1) or down (+1) starts.
bool climb_can_start(const Game& game, float direction);
// The joystick climbing move with the stick readings already in the state.
TickStep joystick_climbing_move(Game& game);

// --- control input (control.cpp) ---

// -1 below the low threshold, +1 above the high one, 0 in the dead zone.
float stick_direction(float reading);
// Stick x, then stick y, into the state.
void read_stick(Game& game);
// Falling, jumping and sliding: one key polled and thrown away.
void discard_key(Game& game);
// Keyboard climbing: Up and Down latch the vertical direction, other keys stop it.
void read_climbing_key(Game& game);
// Riding: the walk direction from a latched side arrow or from the stick.
void read_riding_input(Game& game);
// Room 4's request for an invisible ladder: -1 up, +1 down, 0 none.
float invisible_ladder_request(Game& game);

}  // namespace kib
