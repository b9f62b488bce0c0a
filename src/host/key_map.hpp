// What the player's keys and game controller mean to the machine: PC keys as poll_key
// returns them, the keys that belong to the host, and controller positions as joystick
// readings. The window code fills these small types from its own events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kib {

// The physical keys the host looks at. Keypad keys are told apart because their meaning
// depends on Num Lock; letters and digits arrive as text instead.
enum class HostKey {
    Other,
    Left,
    Right,
    Up,
    Down,
    End,
    PageDown,
    Space,
    Escape,
    Enter,
    Backspace,
    Keypad1,  // End with Num Lock off
    Keypad2,  // Down
    Keypad3,  // PgDn
    Keypad4,  // Left
    Keypad6,  // Right
    Keypad8,  // Up
    KeypadEnter,
    F11,
    F12,
    Pause,
};

struct KeyPress {
    HostKey key = HostKey::Other;
    bool alt = false;
    bool num_lock = false;
};

struct KeyAction {
    enum class Kind { None, GameKey, ToggleFullScreen, Screenshot, TogglePause };
    Kind kind = Kind::None;
    std::string key;  // GameKey: as poll_key returns it
    bool operator==(const KeyAction&) const = default;
};

// A key going down (or repeating while held).
KeyAction map_key_press(const KeyPress& press);

// The printable characters of typed text (UTF-8), one key each. The blank comes with
// the Space key itself, and characters outside the printable ASCII range are dropped.
std::vector<std::string> keys_from_text(std::string_view text);

// A game controller's axis (-32768..32767) and its D-pad buttons on that axis as a
// joystick reading 0..140, 70 at rest; a pressed D-pad button reads as the end of travel.
float stick_reading(int axis, bool pad_low, bool pad_high);

}  // namespace kib
