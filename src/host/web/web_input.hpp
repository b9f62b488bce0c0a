// The page's input in the host's terms: keys named by the browser's KeyboardEvent.code,
// a game controller as the browser's Gamepad API reports it (the standard layout), and
// the arrow keys and Space as a joystick while no controller is attached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/key_map.hpp"
#include "platform/joystick.hpp"

namespace kib {

// The physical key a KeyboardEvent.code names ("ArrowLeft", "Numpad4", "F12", ...).
HostKey host_key_from_code(std::string_view code);
// Shift, Ctrl, Alt and the system key: pressed alone they are no key to the game.
bool is_modifier_code(std::string_view code);

// The keys held down that stand in for a joystick, as the page reports them.
namespace held {
inline constexpr unsigned left = 1;
inline constexpr unsigned right = 2;
inline constexpr unsigned up = 4;
inline constexpr unsigned down = 8;
inline constexpr unsigned space = 16;
}  // namespace held

// A controller as the page reads it: the left stick (-1..1, down positive) and the
// buttons held, bit n for button n of the standard layout.
struct PadState {
    float stick_x = 0;
    float stick_y = 0;
    std::uint32_t buttons = 0;

    bool held(int button) const { return (buttons >> button & 1U) != 0; }
};

// Joystick A as the game reads it.
struct StickReading {
    float x = Joystick::rest;
    float y = Joystick::rest;
    bool trigger = false;
    bool operator==(const StickReading&) const = default;
};

// The left stick or the D-pad, and the south button (A) as the trigger.
StickReading stick_from_pad(const PadState& pad);
// The arrow keys held at the ends of travel, Space as the trigger.
StickReading stick_from_keys(unsigned held_keys);

// The menu key a controller button sends when pressed (the trigger and the D-pad send
// none), or nullptr.
const std::string* menu_key_for_button(int button);

}  // namespace kib
