// Host keys and controller positions turned into what the machine reads: the table of
// PC keys (keypad ones with Num Lock off), typed text, stick readings.
#include "host/key_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>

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

}  // namespace

KeyAction map_key_press(const KeyPress& press) {
    using Kind = KeyAction::Kind;
    const bool enter = press.key == HostKey::Enter || press.key == HostKey::KeypadEnter;
    if (press.key == HostKey::F11 || (enter && press.alt)) return {Kind::ToggleFullScreen, {}};
    if (press.key == HostKey::F12) return {Kind::Screenshot, {}};
    if (press.key == HostKey::Pause) return {Kind::TogglePause, {}};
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

}  // namespace kib
