// Host keys and controller positions turned into what the machine reads: the table of
// PC keys (keypad ones with Num Lock off), typed text, stick readings.
#include "host/key_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/joystick.hpp"
#include "platform/keyboard.hpp"

namespace kib {

namespace {

struct GameKey {
    HostKey key;
    bool keypad;  // means this only with Num Lock off
    const std::string& value;
};

const std::array<GameKey, 17>& game_keys() {
    static const std::array<GameKey, 17> table{{
        {HostKey::Left, false, keys::left},
        {HostKey::Right, false, keys::right},
        {HostKey::Up, false, keys::up},
        {HostKey::Down, false, keys::down},
        {HostKey::End, false, keys::end},
        {HostKey::PageDown, false, keys::page_down},
        {HostKey::Space, false, keys::space},
        {HostKey::Escape, false, keys::escape},
        {HostKey::Enter, false, keys::enter},
        {HostKey::Backspace, false, keys::backspace},
        {HostKey::KeypadEnter, false, keys::enter},
        {HostKey::Keypad1, true, keys::end},
        {HostKey::Keypad2, true, keys::down},
        {HostKey::Keypad3, true, keys::page_down},
        {HostKey::Keypad4, true, keys::left},
        {HostKey::Keypad6, true, keys::right},
        {HostKey::Keypad8, true, keys::up},
    }};
    return table;
}

constexpr float axis_limit = 32767;
constexpr int volume_key_step = 10;

struct BindableKey {
    std::string_view name;
    HostKey key;
};
constexpr std::array<BindableKey, 10> bindable_keys{{
    {"left", HostKey::Left},
    {"right", HostKey::Right},
    {"up", HostKey::Up},
    {"down", HostKey::Down},
    {"end", HostKey::End},
    {"pgdn", HostKey::PageDown},
    {"space", HostKey::Space},
    {"esc", HostKey::Escape},
    {"enter", HostKey::Enter},
    {"backspace", HostKey::Backspace},
}};

// The stick's keys, the keypad's arrows (Num Lock off) as the arrows themselves.
std::optional<HostKey> stick_key(HostKey key, bool num_lock) {
    switch (key) {
        case HostKey::Left:
        case HostKey::Right:
        case HostKey::Up:
        case HostKey::Down:
        case HostKey::Space:
            return key;
        case HostKey::Keypad4:
            return num_lock ? std::nullopt : std::optional(HostKey::Left);
        case HostKey::Keypad6:
            return num_lock ? std::nullopt : std::optional(HostKey::Right);
        case HostKey::Keypad8:
            return num_lock ? std::nullopt : std::optional(HostKey::Up);
        case HostKey::Keypad2:
            return num_lock ? std::nullopt : std::optional(HostKey::Down);
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyAction map_key_press(const KeyPress& press) {
    using Kind = KeyAction::Kind;
    const bool enter = press.key == HostKey::Enter || press.key == HostKey::KeypadEnter;
    if (press.key == HostKey::F1) return {Kind::HostMenu, {}};
    if (press.key == HostKey::F11 || (enter && press.alt)) return {Kind::ToggleFullScreen, {}};
    if (press.key == HostKey::F12) return {Kind::Screenshot, {}};
    if (press.key == HostKey::Pause) return {Kind::TogglePause, {}};
    if (press.key == HostKey::VolumeDown) return {Kind::VolumeDown, {}};
    if (press.key == HostKey::VolumeUp) return {Kind::VolumeUp, {}};
    const auto& table = game_keys();
    const auto found = std::find_if(table.begin(), table.end(), [&](const GameKey& entry) {
        return entry.key == press.key && !(entry.keypad && press.num_lock);
    });
    if (found == table.end()) return {};
    return {Kind::GameKey, found->value};
}

std::vector<std::string> keys_from_text(std::string_view text) {
    std::vector<std::string> result;
    for (const char c : text) {
        if (c > ' ' && c <= '~') result.emplace_back(1, c);
    }
    return result;
}

float stick_reading(int axis, bool pad_low, bool pad_high) {
    if (pad_low != pad_high) return pad_low ? 0 : Joystick::travel;
    const float half = Joystick::travel / 2;
    const float reading = std::round(Joystick::rest + static_cast<float>(axis) * half / axis_limit);
    return std::clamp(reading, 0.0f, Joystick::travel);
}

int volume_step(int volume, int steps) {
    return std::clamp(volume + steps * volume_key_step, 0, 100);
}

std::string volume_notice(int volume, bool sound_open) {
    const std::string notice = "Volume " + std::to_string(volume) + "%";
    return sound_open ? notice : notice + " (no sound device is open)";
}

std::optional<HostKey> bindable_key_named(std::string_view name) {
    for (const BindableKey& entry : bindable_keys) {
        if (entry.name == name) return entry.key;
    }
    return std::nullopt;
}

std::string_view bindable_key_name(HostKey key) {
    for (const BindableKey& entry : bindable_keys) {
        if (entry.key == key) return entry.name;
    }
    return {};
}

std::string bindable_key_names() {
    std::string names;
    for (std::size_t i = 0; i < bindable_keys.size(); ++i) {
        if (i > 0) names += i + 1 == bindable_keys.size() ? " or " : ", ";
        names += bindable_keys[i].name;
    }
    return names;
}

bool KeyboardStick::press(HostKey key, bool num_lock) {
    const std::optional<HostKey> stick = stick_key(key, num_lock);
    if (!stick) return false;
    std::erase(held_, *stick);
    held_.push_back(*stick);
    return true;
}

bool KeyboardStick::release(HostKey key) {
    // A keypad arrow is let go whatever Num Lock says by now.
    const std::optional<HostKey> stick = stick_key(key, false);
    if (!stick) return false;
    return std::erase(held_, *stick) > 0;
}

StickPosition KeyboardStick::reading() const {
    StickPosition reading;
    // The last one held of each pair wins.
    for (const HostKey key : held_) {
        if (key == HostKey::Left) reading.x = 0;
        if (key == HostKey::Right) reading.x = Joystick::travel;
        if (key == HostKey::Up) reading.y = 0;
        if (key == HostKey::Down) reading.y = Joystick::travel;
        if (key == HostKey::Space) reading.trigger = true;
    }
    return reading;
}

}  // namespace kib
