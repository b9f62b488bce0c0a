// The values every part of the game shares. The names are the game's own; all numbers
// are single-precision like the original's, compared exactly where the game compares.
#pragma once

#include <array>
#include <cmath>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "model/hiscore_table.hpp"
#include "platform/rounding.hpp"

namespace kib {

// Hero states.
namespace hero {
inline constexpr float standing = 0;
inline constexpr float falling = 1;
inline constexpr float jumping = 2;
inline constexpr float climbing = 3;
inline constexpr float sliding = 4;
inline constexpr float riding = 6;
}  // namespace hero

inline constexpr float sound_on = 1;          // the sound flag is on only when it is exactly 1
inline constexpr float keyboard_control = 1;  // any other control mode is the joystick
inline constexpr float joystick_control = 0;  // what the menu's C switches to from keyboard

// Main ticks of oxygen in a room: the oxygen counter counts them up; what is left is the bonus.
inline constexpr float oxygen_supply_ticks = 3000;

struct GameState {
    float room_number = 0;
    std::string typed_code;
    float score = 0;
    float men_left = 0;
    float level = 0;

    // Level settings.
    float beam_range = 0;
    float robot_step = 0;
    float robots_fire = 0;
    float robots_chase = 0;

    float sound_flag = 0;
    float control_mode = 0;

    float hero_x = 0;
    float hero_y = 0;
    float hero_state = 0;
    float walk_direction = 0;
    float vertical_direction = 0;
    float fall_counter = 0;
    float jump_counter = 0;

    std::string last_key;
    float stick_x = 0;
    float stick_y = 0;

    std::array<float, 3> robot_x{};
    std::array<float, 3> robot_y{};
    std::array<float, 3> robot_direction{};
    float robot_turn = 0;

    float oxygen_counter = 0;
    float keys_in_room = 0;
    float keys_taken = 0;
    float secret_counter = 0;

    std::array<float, 3> mover_x{};  // mover 1 x, mover 2 x, mover 3 x

    float elevator_direction = 0;
    float elevator_centre = 0;

    HighScoreTable hiscores;

    float title_done = 0;  // kept by the menu: 1 once P or V has been chosen
};

// A game value used as a pixel coordinate: the nearest whole number, halves away from zero.
// The plain rule, which px gives too.
inline int px_plain(float value) {
    return round_half_away<int>(value);
}

// px_plain, fast. Positions are nearly always whole already, and every pixel test asks:
// those are taken as they stand, after one conversion and one comparison. The processor's
// conversion gives the lowest int for a value outside the ints, which then compares equal
// only to that very value; the portable form tests the range first, since a C++
// conversion outside it is undefined.
inline int px(float value) {
#if defined(__SSE__)
    const int whole = _mm_cvtt_ss2si(_mm_set_ss(value));
    if (static_cast<float>(whole) == value) return whole;
#else
    if (value > -2147483648.0f && value < 2147483648.0f) {
        const auto whole = static_cast<int>(value);
        if (static_cast<float>(whole) == value) return whole;
    }
#endif
    return px_plain(value);
}

}  // namespace kib
