// The one set of input rules every host follows. A host turns its own events (SDL's, the
// browser's) into the small events below and carries out the host actions it is given;
// what the player's keys, keyboard stick and controller mean to the game is decided here:
// the host's own keys, key repeat, the pause and the key that ends it, the input gate
// while a script plays, the arrow keys as a stick, and the controller's buttons by the
// screen shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/input.hpp"
#include "host/key_map.hpp"
#include "model/screens.hpp"
#include "platform/machine.hpp"

namespace kib {

// A game controller's buttons, in the standard layout's names (A is the south button).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadLeft,
    DPadRight,
    DPadUp,
    DPadDown,
    Other,  // any other button: it still ends a pause
};

// The controller's left stick, -32768..32767, down and right positive.
enum class PadAxis { LeftX, LeftY };

// The button that is the joystick's trigger, on every screen.
inline constexpr PadButton trigger_button = PadButton::A;

// What a player can do on a screen, by a controller's button or by a touch button.
enum class PlayerAction {
    Play,
    Level1,
    Level2,
    Level3,
    Level4,
    Level5,
    Sound,
    Control,
    View,
    Esc,
    Enter,
    Backspace,
    AnyKey,
    Pause,
    Jump,
};

// One action of a screen: its label (what a touch button shows), the controller buttons
// that do it there, and what it does: a key for the key buffer, the pause, or the
// joystick's trigger (which the stick reading gives).
struct ScreenAction {
    enum class Does { GameKey, Pause, Trigger };
    PlayerAction action;
    std::string_view label;
    std::vector<PadButton> buttons;
    Does does;
    std::string key;  // GameKey: as poll_key returns it
};

// The actions of a screen, in the order a touch panel shows them. Screens of one trace
// name share them.
const std::vector<ScreenAction>& screen_actions(Screen screen);

// What the host is asked to do for the player.
enum class HostAction {
    None,
    HostMenu,  // F1: the host's own menu
    ToggleFullScreen,
    Screenshot,
    Pause,   // freeze the virtual clock and say so
    Resume,  // let it run again
    VolumeDown,
    VolumeUp,
};

// A key going down, or repeating while held.
struct KeyDown {
    HostKey key = HostKey::Other;
    bool repeat = false;
    bool alt = false;
    bool num_lock = false;
};

class InputPolicy {
  public:
    explicit InputPolicy(bool pause_on_focus_loss = true)
        : pause_on_focus_loss_(pause_on_focus_loss) {}

    // --- the events a host hears. Those that may reach the game take its machine. ---
    HostAction key_down(Machine& machine, const KeyDown& down);
    void key_up(HostKey key);
    // The printable characters a key typed (UTF-8); comes after its key_down.
    void text_typed(Machine& machine, std::string_view text);
    void controller_attached();
    void controller_detached();
    HostAction button_down(Machine& machine, PadButton button);
    void button_up(PadButton button);
    void axis_moved(PadAxis axis, int value);
    HostAction focus_lost();
    // A click or touch on the picture: it ends a pause as a key does.
    HostAction picture_pressed();

    // Joystick A from the controller, or with none attached from the keyboard, given to
    // the machine (and the listener) when it changed. The host calls it after each batch
    // of events.
    void take_stick(Machine& machine);

    // --- what the host tells the policy ---
    // The screen the game reported, by its trace name.
    void screen_shown(std::string_view name);
    // While a script plays the player's input does not reach the game.
    void set_input_enabled(bool enabled);
    void set_input_listener(InputListener* listener) { listener_ = listener; }

    bool paused() const { return paused_; }
    bool input_enabled() const { return input_enabled_; }

  private:
    HostAction host_key(KeyAction::Kind kind);
    HostAction pause(bool pause);
    void take_key(Machine& machine, const std::string& key);
    StickPosition controller_reading() const;
    bool held(PadButton button) const;
    void tell(const Machine& machine, const InputEvent& event) {
        if (listener_) listener_->input(machine.clock.now(), event);
    }

    bool pause_on_focus_loss_;
    bool paused_ = false;
    bool swallow_text_ = false;  // the key that ended a pause types nothing
    bool input_enabled_ = true;
    bool stick_taken_over_ = false;  // the player's stick replaces the script's
    InputListener* listener_ = nullptr;
    Screen screen_ = Screen::Startup;
    KeyboardStick keyboard_stick_;
    bool controller_ = false;
    std::vector<PadButton> buttons_held_;
    int axis_x_ = 0;
    int axis_y_ = 0;
};

}  // namespace kib
