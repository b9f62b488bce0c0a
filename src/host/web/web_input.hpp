// The page's input in the policy's terms (host/input_policy): keys named by the browser's
// KeyboardEvent.code, and a game controller as the browser's Gamepad API reports it in
// its standard layout.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/input_policy.hpp"
#include "host/key_map.hpp"

namespace kib {

// The physical key a KeyboardEvent.code names ("ArrowLeft", "Numpad4", "F12", "ShiftLeft",
// ...).
HostKey host_key_from_code(std::string_view code);

// A controller as the page reads it: the left stick (-1..1, down positive) and the
// buttons held, bit n for button n of the standard layout.
struct PadState {
    float stick_x = 0;
    float stick_y = 0;
    std::uint32_t buttons = 0;
};

// Button n of the standard layout.
PadButton pad_button_at(int index);
// A stick position of the Gamepad API (-1..1) as the policy's axis value.
int pad_axis_value(float position);

}  // namespace kib
