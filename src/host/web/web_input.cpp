#include "host/web/web_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/keyboard.hpp"

namespace kib {

namespace {

struct CodeKey {
    std::string_view code;
    HostKey key;
};

constexpr std::array<CodeKey, 22> code_keys{{
    {"ArrowLeft", HostKey::Left},
    {"ArrowRight", HostKey::Right},
    {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down},
    {"End", HostKey::End},
    {"PageDown", HostKey::PageDown},
    {"Space", HostKey::Space},
    {"Escape", HostKey::Escape},
    {"Enter", HostKey::Enter},
    {"Backspace", HostKey::Backspace},
    {"Numpad1", HostKey::Keypad1},
    {"Numpad2", HostKey::Keypad2},
    {"Numpad3", HostKey::Keypad3},
    {"Numpad4", HostKey::Keypad4},
    {"Numpad6", HostKey::Keypad6},
    {"Numpad8", HostKey::Keypad8},
    {"NumpadEnter", HostKey::KeypadEnter},
    {"F9", HostKey::VolumeDown},
    {"F10", HostKey::VolumeUp},
    {"F11", HostKey::F11},
    {"F12", HostKey::F12},
    {"Pause", HostKey::Pause},
}};

// The standard layout's buttons.
namespace button {
constexpr int south = 0;  // A
constexpr int east = 1;   // B
constexpr int west = 2;   // X
constexpr int north = 3;  // Y
constexpr int left_shoulder = 4;
constexpr int right_shoulder = 5;
constexpr int left_trigger = 6;
constexpr int right_trigger = 7;
constexpr int back = 8;
constexpr int start = 9;
constexpr int left_stick = 10;
constexpr int right_stick = 11;
constexpr int pad_up = 12;
constexpr int pad_down = 13;
constexpr int pad_left = 14;
constexpr int pad_right = 15;
}  // namespace button

const std::string key_one = "1";
const std::string key_two = "2";
const std::string key_three = "3";
const std::string key_four = "4";
const std::string key_five = "5";
const std::string key_play = "P";
const std::string key_sound = "S";
const std::string key_control = "C";
const std::string key_view = "V";

struct ButtonKey {
    int button;
    const std::string& key;
};

// Every menu key a player without a keyboard needs: the menu's choices, Esc, Enter and
// the five levels of the level prompt.
const std::array<ButtonKey, 11>& button_keys() {
    static const std::array<ButtonKey, 11> table{{
        {button::start, key_play},
        {button::back, keys::escape},
        {button::east, keys::enter},
        {button::west, key_sound},
        {button::north, key_view},
        {button::left_shoulder, key_control},
        {button::right_shoulder, key_one},
        {button::left_trigger, key_two},
        {button::right_trigger, key_three},
        {button::left_stick, key_four},
        {button::right_stick, key_five},
    }};
    return table;
}

constexpr float axis_limit = 32767;

int axis_value(float position) {
    return static_cast<int>(std::lround(std::clamp(position, -1.0f, 1.0f) * axis_limit));
}

}  // namespace

HostKey host_key_from_code(std::string_view code) {
    const auto found = std::find_if(code_keys.begin(), code_keys.end(),
                                    [&](const CodeKey& entry) { return entry.code == code; });
    return found == code_keys.end() ? HostKey::Other : found->key;
}

bool is_modifier_code(std::string_view code) {
    constexpr std::array<std::string_view, 5> modifiers{"Shift", "Control", "Alt", "Meta", "OS"};
    return std::any_of(modifiers.begin(), modifiers.end(),
                       [code](std::string_view name) { return code.starts_with(name); });
}

StickReading stick_from_pad(const PadState& pad) {
    return {stick_reading(axis_value(pad.stick_x), pad.held(button::pad_left),
                          pad.held(button::pad_right)),
            stick_reading(axis_value(pad.stick_y), pad.held(button::pad_up),
                          pad.held(button::pad_down)),
            pad.held(button::south)};
}

StickReading stick_from_keys(unsigned held_keys) {
    const auto is_held = [held_keys](unsigned key) { return (held_keys & key) != 0; };
    return {stick_reading(0, is_held(held::left), is_held(held::right)),
            stick_reading(0, is_held(held::up), is_held(held::down)), is_held(held::space)};
}

const std::string* menu_key_for_button(int button) {
    const auto& table = button_keys();
    const auto found = std::find_if(table.begin(), table.end(), [button](const ButtonKey& entry) {
        return entry.button == button;
    });
    return found == table.end() ? nullptr : &found->key;
}

}  // namespace kib
