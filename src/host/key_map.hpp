// What the player's keys and game controller mean to the machine: PC keys as poll_key
// returns them, the keys that belong to the host, and controller positions as joystick
// readings. The input policy (host/input_policy) builds its rules on these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/joystick.hpp"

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
    F1,
    F11,
    F12,
    Pause,
    VolumeDown,  // F9, or the keyboard's own volume key
    VolumeUp,    // F10, likewise
    Modifier,    // Shift, Ctrl, Alt, the system key: pressed alone no key to the game
};

struct KeyPress {
    HostKey key = HostKey::Other;
    bool alt = false;
    bool num_lock = false;
};

struct KeyAction {
    enum class Kind {
        None,
        GameKey,
        HostMenu,
        ToggleFullScreen,
        Screenshot,
        TogglePause,
        VolumeDown,
        VolumeUp
    };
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

// The volume one step of the volume keys away, within 0..100.
int volume_step(int volume, int steps);
// What a host shows when the volume keys set the volume: "Volume 60%", and with no sound
// device open, that it is not heard.
std::string volume_notice(int volume, bool sound_open);

// The game key a settings file binds another key to, by its name there ("left", "right",
// "up", "down", "end", "pgdn", "space", "esc", "enter", "backspace"), or nothing.
std::optional<HostKey> bindable_key_named(std::string_view name);
// Its name there, or "" for a key that cannot be bound.
std::string_view bindable_key_name(HostKey key);
// The names bindable_key_named knows, for messages: "left, right, ... or backspace".
std::string bindable_key_names();

// Joystick readings from keys.
struct StickPosition {
    float x = Joystick::rest;
    float y = Joystick::rest;
    bool trigger = false;
    bool operator==(const StickPosition&) const = default;
};

// With no controller attached the arrow keys and Space are the stick and its trigger
// while they are held, so that the first try in joystick control moves the hero. Of
// two opposite arrows held, the one pressed last counts, and releasing it gives the
// stick back to the other.
class KeyboardStick {
  public:
    // Whether the key is one of the stick's (then the host shows the change).
    bool press(HostKey key, bool num_lock);
    bool release(HostKey key);
    void release_all() { held_.clear(); }
    StickPosition reading() const;

  private:
    std::vector<HostKey> held_;  // the stick's keys held, the last pressed last
};

}  // namespace kib
