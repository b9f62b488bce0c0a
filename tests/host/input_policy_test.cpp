// The input rules every host follows: sequences of the hosts' events and what reaches
// the game (the keys in its buffer, joystick A), what a recording hears, and what the
// host is asked to do.
#include "host/input_policy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/joystick.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {
// The folder's tests are one translation unit: these names are kept apart.
namespace input_policy_cases {

// One event a host hears, or one thing a host tells the policy.
struct Step {
    enum class Kind {
        Down,
        Repeat,
        Up,
        Text,
        Attach,
        Detach,
        Button,
        ButtonUp,
        Axis,
        FocusLost,
        Click,
        Screen,
        Gate,
    };
    Kind kind;
    HostKey key = HostKey::Other;
    bool num_lock = false;
    bool alt = false;
    std::string text = {};  // Text: typed; Screen: the trace name
    PadButton button = PadButton::Other;
    PadAxis axis = PadAxis::LeftX;
    int value = 0;  // Axis: its position; Gate: 1 open, 0 closed
};

using K = Step::Kind;
using Pad = PadButton;

Step down(HostKey key) {
    return {K::Down, key};
}
Step down_num_lock(HostKey key) {
    return {K::Down, key, true};
}
Step alt_down(HostKey key) {
    return {K::Down, key, false, true};
}
Step repeat(HostKey key) {
    return {K::Repeat, key};
}
Step up(HostKey key) {
    return {K::Up, key};
}
// A letter or digit: its key, then the text it types.
std::vector<Step> typed(const std::string& text) {
    return {down(HostKey::Other), {K::Text, HostKey::Other, false, false, text}};
}
Step attach() {
    return {K::Attach};
}
Step detach() {
    return {K::Detach};
}
Step press(PadButton button) {
    return {K::Button, HostKey::Other, false, false, {}, button};
}
Step let_go(PadButton button) {
    return {K::ButtonUp, HostKey::Other, false, false, {}, button};
}
Step axis(PadAxis which, int value) {
    return {K::Axis, HostKey::Other, false, false, {}, Pad::Other, which, value};
}
Step focus_lost() {
    return {K::FocusLost};
}
Step click() {
    return {K::Click};
}
Step screen(const std::string& name) {
    return {K::Screen, HostKey::Other, false, false, name};
}
Step gate(bool open) {
    return {K::Gate, HostKey::Other, false, false, {}, Pad::Other, PadAxis::LeftX, open ? 1 : 0};
}

std::vector<Step> then(std::vector<Step> first, const std::vector<Step>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// What a recording hears, as the script writes it.
struct Heard : InputListener {
    void input(Micros, const InputEvent& event) override {
        switch (event.kind) {
            case InputEvent::Kind::Key:
                events.push_back("key " + key_name(event.key));
                break;
            case InputEvent::Kind::Stick:
                events.push_back("stick " + std::to_string(static_cast<int>(event.x)) + " " +
                                 std::to_string(static_cast<int>(event.y)));
                break;
            case InputEvent::Kind::Button:
                events.push_back(event.held ? "button down" : "button up");
                break;
        }
    }
    std::vector<std::string> events;
};

struct Outcome {
    std::vector<std::string> keys;  // in the buffer, oldest first
    StickPosition stick;
    std::vector<HostAction> actions;
    std::vector<std::string> heard;
    bool paused = false;
};

// Plays the steps as a host does: each event, then the stick taken.
Outcome play(const std::vector<Step>& steps, bool pause_on_focus_loss = true) {
    Machine machine;
    Heard heard;
    InputPolicy policy(pause_on_focus_loss);
    policy.set_input_listener(&heard);
    Outcome outcome;
    const auto act = [&](HostAction action) {
        if (action != HostAction::None) outcome.actions.push_back(action);
    };
    for (const Step& step : steps) {
        switch (step.kind) {
            case K::Down:
            case K::Repeat:
                act(policy.key_down(machine,
                                    {step.key, step.kind == K::Repeat, step.alt, step.num_lock}));
                break;
            case K::Up:
                policy.key_up(step.key);
                break;
            case K::Text:
                policy.text_typed(machine, step.text);
                break;
            case K::Attach:
                policy.controller_attached();
                break;
            case K::Detach:
                policy.controller_detached();
                break;
            case K::Button:
                act(policy.button_down(machine, step.button));
                break;
            case K::ButtonUp:
                policy.button_up(step.button);
                break;
            case K::Axis:
                policy.axis_moved(step.axis, step.value);
                break;
            case K::FocusLost:
                act(policy.focus_lost());
                break;
            case K::Click:
                act(policy.picture_pressed());
                break;
            case K::Screen:
                policy.screen_shown(step.text);
                break;
            case K::Gate:
                policy.set_input_enabled(step.value != 0);
                break;
        }
        policy.take_stick(machine);
    }
    for (std::string key = machine.keyboard.poll(); !key.empty(); key = machine.keyboard.poll()) {
        outcome.keys.push_back(key_name(key));
    }
    outcome.stick = {machine.joystick.position_x(), machine.joystick.position_y(),
                     machine.joystick.trigger()};
    outcome.heard = heard.events;
    outcome.paused = policy.paused();
    return outcome;
}

constexpr float low = 0;
constexpr float high = Joystick::travel;
constexpr float rest = Joystick::rest;
const StickPosition at_rest{};

using A = HostAction;

struct Sequence {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> keys;
    StickPosition stick = at_rest;
    std::vector<HostAction> actions = {};
    bool pause_on_focus_loss = true;
};

void PrintTo(const Sequence& s, std::ostream* out) {
    *out << s.what;
}

class InputSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(InputSequence, GivesTheGameItsKeysAndStickAndTheHostItsActions) {
    const Sequence& s = GetParam();
    const Outcome outcome = play(s.steps, s.pause_on_focus_loss);
    EXPECT_EQ(outcome.keys, s.keys) << s.what;
    EXPECT_EQ(outcome.stick, s.stick) << s.what;
    EXPECT_EQ(outcome.actions, s.actions) << s.what;
    // A recording hears every key the game was given.
    std::vector<std::string> heard_keys;
    for (const std::string& event : outcome.heard) {
        if (event.starts_with("key ")) heard_keys.push_back(event.substr(4));
    }
    EXPECT_EQ(heard_keys, s.keys) << s.what << ": the keys a recording heard";
}

INSTANTIATE_TEST_SUITE_P(
    KeyboardStick, InputSequence,
    ::testing::Values(
        Sequence{"an arrow held is the stick and a key",
                 {down(HostKey::Left)},
                 {"Left"},
                 {low, rest, false}},
        Sequence{"an arrow let go gives the stick back its rest",
                 {down(HostKey::Left), up(HostKey::Left)},
                 {"Left"}},
        Sequence{"of two opposite arrows the later wins",
                 {down(HostKey::Left), down(HostKey::Right)},
                 {"Left", "Right"},
                 {high, rest, false}},
        Sequence{"letting the later go gives the stick to the earlier",
                 {down(HostKey::Left), down(HostKey::Right), up(HostKey::Right)},
                 {"Left", "Right"},
                 {low, rest, false}},
        Sequence{"letting the earlier go keeps the later",
                 {down(HostKey::Up), down(HostKey::Down), up(HostKey::Up)},
                 {"Up", "Down"},
                 {rest, high, false}},
        Sequence{"a repeat of the earlier fills the buffer and does not take the stick back",
                 {down(HostKey::Left), down(HostKey::Right), repeat(HostKey::Left)},
                 {"Left", "Right", "Left"},
                 {high, rest, false}},
        Sequence{"an arrow and Space together",
                 then({down(HostKey::Up), down(HostKey::Space)},
                      {{K::Text, HostKey::Other, false, false, " "}}),
                 {"Up", "Space"},
                 {rest, low, true}},
        Sequence{"the keypad's arrows with Num Lock off",
                 {down(HostKey::Keypad4), down(HostKey::Keypad2)},
                 {"Left", "Down"},
                 {low, high, false}},
        Sequence{"the keypad with Num Lock on types digits and is no stick",
                 {down_num_lock(HostKey::Keypad8), {K::Text, HostKey::Other, false, false, "8"}},
                 {"8"}},
        Sequence{
            "a keypad arrow let go", {down(HostKey::Keypad6), up(HostKey::Keypad6)}, {"Right"}},
        Sequence{"End and PgDn are keys, no stick",
                 {down(HostKey::End), down(HostKey::Keypad3)},
                 {"End", "PgDn"}},
        Sequence{"a controller attached takes the stick from the keys",
                 {attach(), down(HostKey::Left), down(HostKey::Space)},
                 {"Left", "Space"}},
        Sequence{"the controller's stick and trigger",
                 {screen("room"), attach(), axis(PadAxis::LeftX, 32767),
                  axis(PadAxis::LeftY, -32768), press(Pad::A)},
                 {},
                 {high, low, true}},
        Sequence{"the D-pad reads as the end of travel",
                 {attach(), press(Pad::DPadLeft), press(Pad::DPadDown)},
                 {},
                 {low, high, false}},
        Sequence{"a D-pad button let go", {attach(), press(Pad::DPadUp), let_go(Pad::DPadUp)}, {}},
        Sequence{"a controller detached gives the stick back to the keys held",
                 {screen("room"), down(HostKey::Right), attach(), axis(PadAxis::LeftX, -32768),
                  press(Pad::A), detach()},
                 {"Right"},
                 {high, rest, false}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    HostKeys, InputSequence,
    ::testing::Values(
        Sequence{"F11 held with repeats acts once",
                 {down(HostKey::F11), repeat(HostKey::F11), repeat(HostKey::F11)},
                 {},
                 at_rest,
                 {A::ToggleFullScreen}},
        Sequence{"Alt+Enter is full screen and no Enter",
                 {alt_down(HostKey::Enter), alt_down(HostKey::KeypadEnter)},
                 {},
                 at_rest,
                 {A::ToggleFullScreen, A::ToggleFullScreen}},
        Sequence{"F12 held acts once",
                 {down(HostKey::F12), repeat(HostKey::F12)},
                 {},
                 at_rest,
                 {A::Screenshot}},
        Sequence{"F1 asks for the host menu", {down(HostKey::F1)}, {}, at_rest, {A::HostMenu}},
        Sequence{"each press of a volume key is one step, its repeats none",
                 {down(HostKey::VolumeUp), repeat(HostKey::VolumeUp), down(HostKey::VolumeDown),
                  repeat(HostKey::VolumeDown), down(HostKey::VolumeDown)},
                 {},
                 at_rest,
                 {A::VolumeUp, A::VolumeDown, A::VolumeDown}},
        Sequence{"game keys repeat into the buffer",
                 {down(HostKey::PageDown), repeat(HostKey::PageDown), repeat(HostKey::PageDown)},
                 {"PgDn", "PgDn", "PgDn"}},
        Sequence{"the host's keys act while a script plays",
                 {gate(false), down(HostKey::F11), down(HostKey::Pause)},
                 {},
                 at_rest,
                 {A::ToggleFullScreen, A::Pause}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Pause, InputSequence,
    ::testing::Values(
        Sequence{"Pause, then Pause again",
                 {down(HostKey::Pause), down(HostKey::Pause)},
                 {},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"the key that ends a pause is not typed",
                 then({down(HostKey::Pause)}, then(typed("x"), typed("y"))),
                 {"y"},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"an arrow that ends a pause neither moves nor is a key",
                 {down(HostKey::Pause), down(HostKey::Left)},
                 {},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"a modifier alone does not end a pause",
                 then({down(HostKey::Pause), down(HostKey::Modifier)}, typed("a")),
                 {},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"a repeat does not end a pause",
                 {down(HostKey::Pause), repeat(HostKey::Escape), repeat(HostKey::Left)},
                 {},
                 at_rest,
                 {A::Pause}},
        Sequence{"the host's keys act in a pause and do not end it",
                 {down(HostKey::Pause), down(HostKey::F12), down(HostKey::F11),
                  down(HostKey::Escape), down(HostKey::Escape)},
                 {"Esc"},
                 at_rest,
                 {A::Pause, A::Screenshot, A::ToggleFullScreen, A::Resume}},
        Sequence{"a controller button ends a pause and gives no key",
                 {screen("menu"), down(HostKey::Pause), press(Pad::Y), press(Pad::Y)},
                 {"V"},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"Start pauses in play and any button carries on",
                 {screen("room"), press(Pad::Start), press(Pad::Other), press(Pad::Back)},
                 {"Esc"},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"a click on the picture ends a pause, and does nothing otherwise",
                 {click(), down(HostKey::Pause), click(), click()},
                 {},
                 at_rest,
                 {A::Pause, A::Resume}},
        Sequence{"losing the focus pauses and lets the keys go",
                 {down(HostKey::Left), down(HostKey::Space), focus_lost()},
                 {"Left", "Space"},
                 at_rest,
                 {A::Pause}},
        Sequence{"losing the focus with the setting off only lets the keys go",
                 {down(HostKey::Left), focus_lost(), focus_lost()},
                 {"Left"},
                 at_rest,
                 {},
                 false},
        Sequence{"losing the focus while a script plays does not pause",
                 {gate(false), focus_lost()},
                 {}},
        Sequence{"losing the focus in a pause keeps it",
                 {down(HostKey::Pause), focus_lost()},
                 {},
                 at_rest,
                 {A::Pause}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Gate, InputSequence,
    ::testing::Values(Sequence{"while a script plays nothing of the player reaches the game",
                               then({gate(false), screen("menu"), down(HostKey::Left), attach(),
                                     press(Pad::A), axis(PadAxis::LeftX, 32767)},
                                    typed("p")),
                               {}},
                      Sequence{"once the player takes over the stick held counts at once",
                               {gate(false), down(HostKey::Right), gate(true)},
                               {},
                               {high, rest, false}},
                      Sequence{"keys after the take-over reach the game",
                               then({gate(false), down(HostKey::Up), gate(true)}, typed("c")),
                               {"c"},
                               {rest, low, false}}),
    testing::CaseName{});

TEST(InputGate, TheTakeOverIsHeardEvenWithTheStickAtRest) {
    const Outcome outcome = play({gate(false), gate(true), down(HostKey::Space)});
    const std::vector<std::string> expected{"stick 70 70", "button up", "key Space", "button down"};
    EXPECT_EQ(outcome.heard, expected);
}

TEST(Recording, HearsOnlyChangesOfTheStick) {
    const Outcome outcome = play({down(HostKey::Left), down(HostKey::Right), up(HostKey::Right),
                                  up(HostKey::Left), down(HostKey::End)});
    const std::vector<std::string> expected{"key Left",     "stick 0 70", "key Right",
                                            "stick 140 70", "stick 0 70", "stick 70 70",
                                            "key End"};
    EXPECT_EQ(outcome.heard, expected);
}

// A controller button on a screen: the key it gives, or the pause.
struct ButtonCase {
    const char* screen;  // as the trace names it; "" before the first screen
    PadButton button;
    std::optional<std::string> key;  // the key's script name
    bool pauses = false;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    static const char* const names[] = {
        "A",    "B",     "X",  "Y",    "Back", "Start", "LeftShoulder", "RightShoulder",
        "Left", "Right", "Up", "Down", "Other"};
    *out << (*c.screen ? c.screen : "before any screen") << " "
         << names[static_cast<int>(c.button)];
}

class ControllerButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ControllerButton, DrivesTheMenusThroughTheMenuKeys) {
    const ButtonCase& c = GetParam();
    std::vector<Step> steps;
    if (*c.screen) steps.push_back(screen(c.screen));
    steps.push_back(press(c.button));
    const Outcome outcome = play(steps);
    EXPECT_EQ(outcome.keys, c.key ? std::vector<std::string>{*c.key} : std::vector<std::string>{});
    EXPECT_EQ(outcome.actions,
              c.pauses ? std::vector<HostAction>{A::Pause} : std::vector<HostAction>{});
}

ButtonCase gives(const char* screen, PadButton button, const char* key) {
    return {screen, button, key};
}
ButtonCase pauses(const char* screen, PadButton button) {
    return {screen, button, std::nullopt, true};
}
ButtonCase nothing(const char* screen, PadButton button) {
    return {screen, button, std::nullopt};
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ControllerButton,
    ::testing::Values(
        gives("title", Pad::Start, "P"), gives("title", Pad::A, "P"), gives("menu", Pad::A, "P"),
        gives("menu", Pad::Start, "P"), gives("menu", Pad::X, "C"), gives("title", Pad::X, "C"),
        gives("menu", Pad::Y, "V"), gives("menu", Pad::Back, "Esc"), nothing("menu", Pad::B),
        nothing("menu", Pad::RightShoulder), gives("level-prompt", Pad::A, "1"),
        gives("level-prompt", Pad::Start, "1"), gives("level-prompt", Pad::B, "2"),
        gives("level-prompt", Pad::X, "3"), gives("level-prompt", Pad::Y, "4"),
        gives("level-prompt", Pad::RightShoulder, "5"), nothing("level-prompt", Pad::Back),
        nothing("level-prompt", Pad::LeftShoulder), pauses("room", Pad::Start),
        gives("room", Pad::Back, "Esc"), gives("restart", Pad::Back, "Esc"),
        pauses("award", Pad::Start), nothing("room", Pad::A),  // the trigger
        nothing("room", Pad::X), gives("hiscore-entry", Pad::Start, "Enter"),
        gives("hiscore-entry", Pad::B, "Backspace"),
        nothing("hiscore-entry", Pad::Back),  // Esc would be typed into the name
        gives("table", Pad::Start, "Space"), gives("table", Pad::A, "Space"),
        gives("load-prompt", Pad::A, "Space"), gives("instructions", Pad::Start, "Space"),
        gives("", Pad::Start, "Space"), pauses("halftime", Pad::Start), pauses("bonus", Pad::Start),
        pauses("death", Pad::Start), pauses("gameover", Pad::Start), nothing("bonus", Pad::Back),
        nothing("escape", Pad::Back), nothing("escape", Pad::A),
        // A name the policy does not know leaves the screen as it was.
        gives("no-such-screen", Pad::Start, "Space")),
    testing::CaseName{});

TEST(ControllerButton, TheLastScreenReportedCounts) {
    const Outcome outcome = play({screen("menu"), screen("level-prompt"), press(Pad::X)});
    EXPECT_EQ(outcome.keys, std::vector<std::string>{"3"});
}

TEST(ScreenActions, ListWhatATouchPanelShowsWithTheButtonsThatDoIt) {
    const struct {
        Screen screen;
        std::vector<std::string_view> labels;
        std::vector<std::vector<PadButton>> buttons;
    } cases[] = {
        {Screen::Title,
         {"Play", "Sound", "Control", "View", "Esc"},
         {{Pad::Start, Pad::A}, {}, {Pad::X}, {Pad::Y}, {Pad::Back}}},
        {Screen::Menu,
         {"Play", "Sound", "Control", "View", "Esc"},
         {{Pad::Start, Pad::A}, {}, {Pad::X}, {Pad::Y}, {Pad::Back}}},
        {Screen::LevelPrompt,
         {"1", "2", "3", "4", "5"},
         {{Pad::A, Pad::Start}, {Pad::B}, {Pad::X}, {Pad::Y}, {Pad::RightShoulder}}},
        {Screen::RoomEntry, {"Jump", "Esc", "Pause"}, {{Pad::A}, {Pad::Back}, {Pad::Start}}},
        {Screen::Restart, {"Jump", "Esc", "Pause"}, {{Pad::A}, {Pad::Back}, {Pad::Start}}},
        {Screen::HiscoreEntry, {"Enter", "Backspace"}, {{Pad::Start}, {Pad::B}}},
        {Screen::Table, {"Any key"}, {{Pad::Start, Pad::A}}},
        {Screen::Halftime, {"Pause"}, {{Pad::Start}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> labels;
        std::vector<std::vector<PadButton>> buttons;
        for (const ScreenAction& action : screen_actions(c.screen)) {
            labels.push_back(action.label);
            buttons.push_back(action.buttons);
        }
        const ScreenName* name = screen_name_of(c.screen);
        EXPECT_EQ(labels, c.labels) << name->name;
        EXPECT_EQ(buttons, c.buttons) << name->name;
    }
}

TEST(ScreenActions, SayWhatTheyDo) {
    using Does = ScreenAction::Does;
    const struct {
        Screen screen;
        PlayerAction action;
        Does does;
        std::string key;
    } cases[] = {
        {Screen::Menu, PlayerAction::Sound, Does::GameKey, "S"},
        {Screen::Menu, PlayerAction::Esc, Does::GameKey, keys::escape},
        {Screen::LevelPrompt, PlayerAction::Level5, Does::GameKey, "5"},
        {Screen::RoomEntry, PlayerAction::Jump, Does::Trigger, ""},
        {Screen::RoomEntry, PlayerAction::Pause, Does::Pause, ""},
        {Screen::HiscoreEntry, PlayerAction::Enter, Does::GameKey, keys::enter},
    };
    for (const auto& c : cases) {
        const auto& actions = screen_actions(c.screen);
        const auto found = std::find_if(actions.begin(), actions.end(), [&](const ScreenAction& a) {
            return a.action == c.action;
        });
        ASSERT_NE(found, actions.end()) << screen_name_of(c.screen)->name;
        EXPECT_EQ(found->does, c.does) << found->label;
        EXPECT_EQ(found->key, c.key) << found->label;
    }
}

}  // namespace input_policy_cases
}  // namespace
}  // namespace kib
