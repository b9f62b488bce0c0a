// The input rules every host shares: the host's keys act once a press, game keys repeat
// into the buffer, the next key after a pause only ends it, nothing reaches the game while
// a script plays, the arrow keys and Space are the stick with no controller attached, and
// the controller's buttons are the menu keys of the screen shown.
#include "host/input_policy.hpp"

#include <algorithm>
#include <optional>

#include "platform/joystick.hpp"
#include "platform/keyboard.hpp"

namespace kib {

namespace {

using Does = ScreenAction::Does;

// What each action does and what a touch button for it says.
struct ActionMeaning {
    PlayerAction action;
    std::string_view label;
    Does does;
    std::string key;
};

const std::vector<ActionMeaning>& action_meanings() {
    static const std::vector<ActionMeaning> table{
        {PlayerAction::Play, "Play", Does::GameKey, "P"},
        {PlayerAction::Level1, "1", Does::GameKey, "1"},
        {PlayerAction::Level2, "2", Does::GameKey, "2"},
        {PlayerAction::Level3, "3", Does::GameKey, "3"},
        {PlayerAction::Level4, "4", Does::GameKey, "4"},
        {PlayerAction::Level5, "5", Does::GameKey, "5"},
        {PlayerAction::Sound, "Sound", Does::GameKey, "S"},
        {PlayerAction::Control, "Control", Does::GameKey, "C"},
        {PlayerAction::View, "View", Does::GameKey, "V"},
        {PlayerAction::Esc, "Esc", Does::GameKey, keys::escape},
        {PlayerAction::Enter, "Enter", Does::GameKey, keys::enter},
        {PlayerAction::Backspace, "Backspace", Does::GameKey, keys::backspace},
        {PlayerAction::AnyKey, "Any key", Does::GameKey, keys::space},
        {PlayerAction::Pause, "Pause", Does::Pause, {}},
        {PlayerAction::Jump, "Jump", Does::Trigger, {}},
    };
    return table;
}

struct Binding {
    PlayerAction action;
    std::vector<PadButton> buttons;
};

std::vector<ScreenAction> actions_of(const std::vector<Binding>& bindings) {
    std::vector<ScreenAction> actions;
    for (const Binding& binding : bindings) {
        const auto& meanings = action_meanings();
        const auto meaning = std::find_if(meanings.begin(), meanings.end(), [&](const auto& m) {
            return m.action == binding.action;
        });
        actions.push_back(
            {binding.action, meaning->label, binding.buttons, meaning->does, meaning->key});
    }
    return actions;
}

using Pad = PadButton;
using Act = PlayerAction;

// The title and the menu (the title shows the menu's box): start a game, the sound, the
// control, the high-score table, leave the program.
const std::vector<ScreenAction>& menu_actions() {
    static const std::vector<ScreenAction> actions = actions_of({
        {Act::Play, {Pad::Start, Pad::A}},
        {Act::Sound, {}},
        {Act::Control, {Pad::X}},
        {Act::View, {Pad::Y}},
        {Act::Esc, {Pad::Back}},
    });
    return actions;
}

// Levels 1 to 5 on the face buttons and the right shoulder; Start takes level 1.
const std::vector<ScreenAction>& level_actions() {
    static const std::vector<ScreenAction> actions = actions_of({
        {Act::Level1, {Pad::A, Pad::Start}},
        {Act::Level2, {Pad::B}},
        {Act::Level3, {Pad::X}},
        {Act::Level4, {Pad::Y}},
        {Act::Level5, {Pad::RightShoulder}},
    });
    return actions;
}

// In play the trigger jumps, Back leaves for the menu as Esc does, Start pauses.
const std::vector<ScreenAction>& play_actions() {
    static const std::vector<ScreenAction> actions = actions_of({
        {Act::Jump, {trigger_button}},
        {Act::Esc, {Pad::Back}},
        {Act::Pause, {Pad::Start}},
    });
    return actions;
}

// A name is typed on the keyboard; Start ends it, B takes back a letter. Back gives no
// Esc here: it would be typed into the name.
const std::vector<ScreenAction>& name_actions() {
    static const std::vector<ScreenAction> actions = actions_of({
        {Act::Enter, {Pad::Start}},
        {Act::Backspace, {Pad::B}},
    });
    return actions;
}

// "Press any key" screens.
const std::vector<ScreenAction>& any_key_actions() {
    static const std::vector<ScreenAction> actions = actions_of({
        {Act::AnyKey, {Pad::Start, Pad::A}},
    });
    return actions;
}

// Elsewhere (a bonus count, a death, a halftime, the escape) a key could wait in the
// buffer for a later screen, so Start only pauses.
const std::vector<ScreenAction>& other_actions() {
    static const std::vector<ScreenAction> actions = actions_of({
        {Act::Pause, {Pad::Start}},
    });
    return actions;
}

}  // namespace

const std::vector<ScreenAction>& screen_actions(Screen screen) {
    // Every screen is named here, so a screen added to the game is a compile error until
    // it is given its buttons.
    switch (screen) {
        case Screen::Title:
        case Screen::Menu:
        case Screen::MenuWait:
            return menu_actions();
        case Screen::LevelPrompt:
            return level_actions();
        case Screen::LevelSettings:
        case Screen::RoomEntry:
        case Screen::SpecialRoomEntry:
        case Screen::Restart:
        case Screen::Play:
        case Screen::Award:
            return play_actions();
        case Screen::HiscoreEntry:
            return name_actions();
        case Screen::Startup:
        case Screen::LoadPrompt:
        case Screen::Table:
            return any_key_actions();
        case Screen::Bonus:
        case Screen::DeathCaught:
        case Screen::DeathLongFall:
        case Screen::DeathBottom:
        case Screen::DeathOxygen:
        case Screen::GameOver:
        case Screen::Escape:
        case Screen::Halftime:
        case Screen::Exit:
            return other_actions();
    }
    return other_actions();
}

HostAction InputPolicy::key_down(Machine& machine, const KeyDown& down) {
    swallow_text_ = false;
    const KeyAction action = map_key_press({down.key, down.alt, down.num_lock});
    if (action.kind != KeyAction::Kind::GameKey && action.kind != KeyAction::Kind::None) {
        // Held down, the host's own keys act once; the game's repeat into the buffer.
        return down.repeat ? HostAction::None : host_key(action.kind);
    }
    if (paused_) {
        // As on the PC, the next key ends a pause and is not typed.
        if (down.repeat || down.key == HostKey::Modifier) return HostAction::None;
        swallow_text_ = true;
        return pause(false);
    }
    if (!down.repeat) keyboard_stick_.press(down.key, down.num_lock);
    if (action.kind == KeyAction::Kind::GameKey) take_key(machine, action.key);
    return HostAction::None;
}

void InputPolicy::key_up(HostKey key) {
    keyboard_stick_.release(key);
}

void InputPolicy::text_typed(Machine& machine, std::string_view text) {
    if (swallow_text_ || paused_) {
        swallow_text_ = false;
        return;
    }
    for (const std::string& key : keys_from_text(text)) take_key(machine, key);
}

void InputPolicy::controller_attached() {
    controller_ = true;
}

void InputPolicy::controller_detached() {
    controller_ = false;
    buttons_held_.clear();
    axis_x_ = 0;
    axis_y_ = 0;
}

HostAction InputPolicy::button_down(Machine& machine, PadButton button) {
    if (!held(button)) buttons_held_.push_back(button);
    // Any button carries on after a pause, as any key does.
    if (paused_) return pause(false);
    for (const ScreenAction& action : screen_actions(screen_)) {
        if (std::find(action.buttons.begin(), action.buttons.end(), button) ==
            action.buttons.end()) {
            continue;
        }
        switch (action.does) {
            case Does::GameKey:
                take_key(machine, action.key);
                return HostAction::None;
            case Does::Pause:
                return pause(true);
            case Does::Trigger:
                return HostAction::None;  // the stick reading has it
        }
    }
    return HostAction::None;
}

void InputPolicy::button_up(PadButton button) {
    std::erase(buttons_held_, button);
}

void InputPolicy::axis_moved(PadAxis axis, int value) {
    (axis == PadAxis::LeftX ? axis_x_ : axis_y_) = value;
}

HostAction InputPolicy::focus_lost() {
    // Keys let go elsewhere never come back up here.
    keyboard_stick_.release_all();
    if (pause_on_focus_loss_ && input_enabled_) return pause(true);
    return HostAction::None;
}

HostAction InputPolicy::picture_pressed() {
    return paused_ ? pause(false) : HostAction::None;
}

void InputPolicy::take_stick(Machine& machine) {
    if (!input_enabled_) return;
    const StickPosition reading = controller_ ? controller_reading() : keyboard_stick_.reading();
    Joystick& stick = machine.joystick;
    const bool moved = reading.x != stick.position_x() || reading.y != stick.position_y();
    if (moved || stick_taken_over_) {
        stick.set_position(reading.x, reading.y);
        tell(machine, {InputEvent::Kind::Stick, {}, reading.x, reading.y, false});
    }
    if (reading.trigger != stick.trigger() || stick_taken_over_) {
        stick.set_trigger(reading.trigger);
        tell(machine, {InputEvent::Kind::Button, {}, 0, 0, reading.trigger});
    }
    stick_taken_over_ = false;
}

void InputPolicy::screen_shown(std::string_view name) {
    if (const std::optional<Screen> screen = screen_named(name)) screen_ = *screen;
}

void InputPolicy::set_input_enabled(bool enabled) {
    // The player takes over from a script: the player's stick counts at once.
    if (enabled && !input_enabled_) stick_taken_over_ = true;
    input_enabled_ = enabled;
}

HostAction InputPolicy::host_key(KeyAction::Kind kind) {
    switch (kind) {
        case KeyAction::Kind::HostMenu:
            return HostAction::HostMenu;
        case KeyAction::Kind::ToggleFullScreen:
            return HostAction::ToggleFullScreen;
        case KeyAction::Kind::Screenshot:
            return HostAction::Screenshot;
        case KeyAction::Kind::TogglePause:
            return pause(!paused_);
        case KeyAction::Kind::VolumeDown:
            return HostAction::VolumeDown;
        case KeyAction::Kind::VolumeUp:
            return HostAction::VolumeUp;
        case KeyAction::Kind::GameKey:
        case KeyAction::Kind::None:
            break;
    }
    return HostAction::None;
}

HostAction InputPolicy::pause(bool pause) {
    if (pause == paused_) return HostAction::None;
    paused_ = pause;
    return pause ? HostAction::Pause : HostAction::Resume;
}

void InputPolicy::take_key(Machine& machine, const std::string& key) {
    if (!input_enabled_) return;
    // A key that finds the buffer full is lost, in a recording's playback too.
    machine.keyboard.push(key);
    tell(machine, {InputEvent::Kind::Key, key, 0, 0, false});
}

bool InputPolicy::held(PadButton button) const {
    return std::find(buttons_held_.begin(), buttons_held_.end(), button) != buttons_held_.end();
}

StickPosition InputPolicy::controller_reading() const {
    return {stick_reading(axis_x_, held(PadButton::DPadLeft), held(PadButton::DPadRight)),
            stick_reading(axis_y_, held(PadButton::DPadUp), held(PadButton::DPadDown)),
            held(trigger_button)};
}

}  // namespace kib
