#include "host/web/web_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kib {

namespace {

struct CodeKey {
    std::string_view code;
    HostKey key;
};

// The browser's and the system's own volume keys are left to them.
constexpr std::array<CodeKey, 23> code_keys{{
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
    {"F1", HostKey::F1},
    {"F9", HostKey::VolumeDown},
    {"F10", HostKey::VolumeUp},
    {"F11", HostKey::F11},
    {"F12", HostKey::F12},
    {"Pause", HostKey::Pause},
}};

// The standard layout's buttons in their order; those after them are no button of ours.
constexpr std::array<PadButton, 16> standard_buttons{{
    PadButton::A,
    PadButton::B,
    PadButton::X,
    PadButton::Y,
    PadButton::LeftShoulder,
    PadButton::RightShoulder,
    PadButton::Other,  // left trigger
    PadButton::Other,  // right trigger
    PadButton::Back,
    PadButton::Start,
    PadButton::Other,  // left stick pressed
    PadButton::Other,  // right stick pressed
    PadButton::DPadUp,
    PadButton::DPadDown,
    PadButton::DPadLeft,
    PadButton::DPadRight,
}};

constexpr float axis_limit = 32767;

}  // namespace

HostKey host_key_from_code(std::string_view code) {
    const auto found = std::find_if(code_keys.begin(), code_keys.end(),
                                    [&](const CodeKey& entry) { return entry.code == code; });
    if (found != code_keys.end()) return found->key;
    constexpr std::array<std::string_view, 5> modifiers{"Shift", "Control", "Alt", "Meta", "OS"};
    const bool modifier =
        std::any_of(modifiers.begin(), modifiers.end(),
                    [code](std::string_view name) { return code.starts_with(name); });
    return modifier ? HostKey::Modifier : HostKey::Other;
}

PadButton pad_button_at(int index) {
    if (index < 0 || index >= static_cast<int>(standard_buttons.size())) return PadButton::Other;
    return standard_buttons[static_cast<std::size_t>(index)];
}

int pad_axis_value(float position) {
    return static_cast<int>(std::lround(std::clamp(position, -1.0f, 1.0f) * axis_limit));
}

}  // namespace kib
