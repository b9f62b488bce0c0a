// Control input: the keyboard or joystick A, polled by the hero's step of each tick.
// The standing step lives here, since it is mostly a matter of which key was read.
#include <string>
#include <string_view>

#include "play/hero.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

constexpr float stick_low = 20;    // below: left or up
constexpr float stick_high = 120;  // above: right or down
constexpr int trigger = 1;
constexpr float trigger_held = -1;

// The keys as the game sees them once normalised.
constexpr std::string_view walk_left = "K";
constexpr std::string_view walk_right = "M";
constexpr std::string_view climb_up = "H";
constexpr std::string_view climb_down = "P";
constexpr std::string_view step_left = "O";
constexpr std::string_view step_right = "Q";
constexpr std::string_view jump = " ";
constexpr std::string_view escape = "\x1b";

// The key polled now becomes the last key, normalised.
void poll_last_key(Game& game) {
    game.s.last_key = game.m.poll_key();
    normalise_key(game.s.last_key);
}

void start_climb(GameState& s, float direction) {
    s.hero_state = hero::climbing;
    s.vertical_direction = direction;
}

void start_jump(GameState& s) {
    s.hero_state = hero::jumping;
    s.jump_counter = 0;
}

// Left and Right latch the walk direction; End and PgDn step one pixel per key.
TickStep keyboard_standing_step(Game& game) {
    GameState& s = game.s;
    // In room 4 the invisible-ladder device has already polled this tick's key.
    if (s.room_number != room::invisible_ladders) poll_last_key(game);
    const std::string& key = s.last_key;  // walking never changes it

    if (key == escape) return TickStep::hand_over(Screen::Menu);
    if (key == walk_left || key == step_left) {
        s.walk_direction = -1;
    } else if (key == walk_right || key == step_right) {
        s.walk_direction = 1;
    } else if (key == climb_up && climb_can_start(game, -1)) {
        start_climb(s, -1);
        return TickStep::end_tick();
    } else if (key == climb_down && climb_can_start(game, 1)) {
        start_climb(s, 1);
        return TickStep::end_tick();
    } else if (key == jump) {
        start_jump(s);
        return TickStep::end_tick();
    } else if (!key.empty()) {
        s.walk_direction = 0;
    }

    if (s.walk_direction == 0) return TickStep::end_tick();
    walking_step(game);
    if (key == step_left || key == step_right) s.walk_direction = 0;
    return TickStep::end_tick();
}

// The hero moves only while the stick is held; sideways beats climbing.
TickStep joystick_standing_step(Game& game) {
    GameState& s = game.s;
    if (game.m.poll_key() == escape) return TickStep::hand_over(Screen::Menu);

    s.walk_direction = 0;
    s.vertical_direction = 0;
    read_stick(game);
    s.walk_direction = stick_direction(s.stick_x);
    if (s.walk_direction == 0) {
        const float climb = stick_direction(s.stick_y);
        if (climb != 0 && climb_can_start(game, climb)) {
            s.hero_state = hero::climbing;
            return joystick_climbing_move(game);
        }
    }
    if (game.m.read_joystick_button(trigger) == trigger_held) {
        start_jump(s);
        return TickStep::end_tick();
    }

    if (s.walk_direction == 0) return TickStep::end_tick();
    walking_step(game);
    s.walk_direction = 0;
    s.vertical_direction = 0;
    return TickStep::end_tick();
}

}  // namespace

float stick_direction(float reading) {
    if (reading < stick_low) return -1;
    if (reading > stick_high) return 1;
    return 0;
}

void read_stick(Game& game) {
    game.s.stick_x = game.m.read_joystick_axis(0);
    game.s.stick_y = game.m.read_joystick_axis(1);
}

void discard_key(Game& game) {
    (void)game.m.poll_key();
}

void read_climbing_key(Game& game) {
    GameState& s = game.s;
    poll_last_key(game);
    if (s.last_key == climb_up)
        s.vertical_direction = -1;
    else if (s.last_key == climb_down)
        s.vertical_direction = 1;
    else if (!s.last_key.empty())
        s.vertical_direction = 0;
}

void read_riding_input(Game& game) {
    GameState& s = game.s;
    if (!game.keyboard_mode()) {
        s.stick_x = game.m.read_joystick_axis(0);
        s.walk_direction = stick_direction(s.stick_x);
        return;
    }
    poll_last_key(game);
    if (s.last_key.empty()) return;
    s.walk_direction = 0;
    if (s.last_key == walk_left) s.walk_direction = -1;
    if (s.last_key == walk_right) s.walk_direction = 1;
}

float invisible_ladder_request(Game& game) {
    GameState& s = game.s;
    if (!game.keyboard_mode()) {
        // The y sampled with the last stick x reading, normally the previous tick's.
        s.stick_y = game.m.read_joystick_axis(1);
        return stick_direction(s.stick_y);
    }
    s.last_key = game.m.poll_key();
    // A typed character is left to the standing step, before normalising could make an
    // extended key look like it.
    if (s.last_key.size() == 1) return 0;
    normalise_key(s.last_key);
    if (s.last_key == climb_up) return -1;
    if (s.last_key == climb_down) return 1;
    return 0;
}

TickStep standing_step(Game& game) {
    return game.keyboard_mode() ? keyboard_standing_step(game) : joystick_standing_step(game);
}

}  // namespace kib
