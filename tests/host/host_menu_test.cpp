// The host menu: sequences of the player's keys, buttons, stick pushes and clicks, and what
// the menu then shows, holds, asks the host to do and writes to the settings file.
#include "host/host_menu.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_names.hpp"

namespace kib {
namespace {
// The folder's tests are one translation unit: these names are kept apart.
namespace host_menu_cases {

struct Step {
    enum class Kind { Key, Repeat, Button, Stick, Click };
    Kind kind;
    HostKey key = HostKey::Other;
    std::string name = {};  // Key: the key's name; Click: the text of the line clicked
    PadButton button = PadButton::Other;
    int x = 0;
    int y = 0;
};

using K = Step::Kind;

Step key(HostKey key, std::string name = "") {
    return {K::Key, key, std::move(name)};
}
Step repeat(HostKey key) {
    return {K::Repeat, key};
}
// A key with no meaning of its own: a letter, say.
Step letter(const std::string& name) {
    return {K::Key, HostKey::Other, name};
}
Step button(PadButton button) {
    return {K::Button, HostKey::Other, {}, button};
}
Step stick(int x, int y) {
    return {K::Stick, HostKey::Other, {}, PadButton::Other, x, y};
}
// A click on the first line that starts with the text.
Step click(const std::string& line) {
    return {K::Click, HostKey::Other, line};
}

const Step up = key(HostKey::Up);
const Step down = key(HostKey::Down);
const Step left = key(HostKey::Left);
const Step right = key(HostKey::Right);
const Step enter = key(HostKey::Enter);
const Step esc = key(HostKey::Escape);
const Step del = key(HostKey::Delete);

std::vector<Step> times(int count, const Step& step) {
    return std::vector<Step>(static_cast<std::size_t>(count), step);
}
std::vector<Step> then(std::vector<Step> first, const std::vector<Step>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}
// From the first page's Volume to the Keys page, on the game key of that row.
std::vector<Step> to_keys_row(int row) {
    return then(then(times(5, down), {enter}), times(row, down));
}
constexpr int jump_row = 6;

struct Outcome {
    MenuSettings settings;
    std::vector<std::string> written;  // "key = value", "keys.left = A, B"
    std::vector<MenuChange> changes;
    std::vector<std::string> notices;
    std::vector<MenuLine> lines;
    bool open = false;
    bool waits_for_key = false;
};

std::string selected_line(const std::vector<MenuLine>& lines) {
    for (const MenuLine& line : lines) {
        if (line.selected) return line.text;
    }
    return "";
}

Outcome play(const std::vector<Step>& steps, MenuSettings start = {}, bool writes_fail = false) {
    Outcome outcome;
    SettingsWriter writer;
    writer.setting = [&](std::string_view key, std::string_view value) {
        if (writes_fail) throw std::runtime_error("settings.toml: read-only file system");
        outcome.written.push_back(std::string(key) + " = " + std::string(value));
    };
    writer.keys = [&](std::string_view game_key, const std::vector<std::string>& names) {
        if (writes_fail) throw std::runtime_error("settings.toml: read-only file system");
        std::string line = "keys." + std::string(game_key) + " =";
        for (std::size_t i = 0; i < names.size(); ++i) line += (i ? ", " : " ") + names[i];
        outcome.written.push_back(line);
    };
    HostMenu menu(writer);
    menu.open(start);
    for (const Step& step : steps) {
        MenuOutcome result;
        switch (step.kind) {
            case K::Key:
            case K::Repeat:
                result = menu.key_down(step.key, step.kind == K::Repeat, step.name);
                break;
            case K::Button:
                result = menu.button_down(step.button);
                break;
            case K::Stick:
                result = menu.stick_moved(step.x, step.y);
                break;
            case K::Click: {
                const std::vector<MenuLine> lines = menu.lines();
                int at = -1;
                for (std::size_t i = 0; i < lines.size() && at < 0; ++i) {
                    if (lines[i].text.starts_with(step.name)) at = static_cast<int>(i);
                }
                EXPECT_GE(at, 0) << "no line " << step.name;
                result = menu.line_clicked(at);
                break;
            }
        }
        if (result.change != MenuChange::None) outcome.changes.push_back(result.change);
        if (!result.notice.empty()) outcome.notices.push_back(result.notice);
    }
    outcome.settings = menu.settings();
    outcome.lines = menu.lines();
    outcome.open = menu.is_open();
    outcome.waits_for_key = menu.waits_for_key();
    return outcome;
}

using C = MenuChange;

struct MenuCase {
    const char* what;
    std::vector<Step> steps;
    std::string selected;  // the line selected after them, "" with the menu closed
    std::vector<std::string> written = {};
    std::vector<MenuChange> changes = {};
    std::vector<std::string> notices = {};
    MenuSettings start = {};
};

void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.what;
}

class MenuSequence : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuSequence, ShowsChangesAndRemembers) {
    const MenuCase& c = GetParam();
    const Outcome outcome = play(c.steps, c.start);
    EXPECT_EQ(outcome.open, !c.selected.empty());
    if (outcome.open) {
        EXPECT_EQ(selected_line(outcome.lines), c.selected);
    }
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.changes, c.changes);
    EXPECT_EQ(outcome.notices, c.notices);
}

MenuSettings muted() {
    MenuSettings s;
    s.mute = true;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    FirstPage, MenuSequence,
    ::testing::Values(
        MenuCase{"it opens on Volume", {}, "Volume               50%"},
        MenuCase{"Down moves, and Up from the first entry goes round to the last",
                 {down, down, up, up, up},
                 "Leave the game"},
        MenuCase{"Right on Picture gives the next mode, round to sharp again",
                 {down, right, right, right},
                 "Picture              sharp",
                 {"picture = \"integer\"", "picture = \"square\"", "picture = \"sharp\""},
                 {C::Picture, C::Picture, C::Picture}},
        MenuCase{"Left on Picture gives the one before",
                 {down, left},
                 "Picture              square",
                 {"picture = \"square\""},
                 {C::Picture}},
        MenuCase{"Right and Left change the volume a step each, within 0 to 100",
                 then({right}, times(7, left)),
                 "Volume               0%",
                 {"volume = 60", "volume = 50", "volume = 40", "volume = 30", "volume = 20",
                  "volume = 10", "volume = 0", "volume = 0"},
                 {C::Volume, C::Volume, C::Volume, C::Volume, C::Volume, C::Volume, C::Volume,
                  C::Volume}},
        MenuCase{"Enter on Volume mutes, and again turns the sound on",
                 {enter, enter},
                 "Volume               50%",
                 {"mute = true", "mute = false"},
                 {C::Volume, C::Volume}},
        MenuCase{"turning a muted volume up turns the sound on",
                 {right},
                 "Volume               60%",
                 {"volume = 60", "mute = false"},
                 {C::Volume},
                 {},
                 muted()},
        MenuCase{"Full screen changes and is left to the window to remember",
                 {down, down, enter, right},
                 "Full screen          off",
                 {},
                 {C::FullScreen, C::FullScreen}},
        MenuCase{"No flashing and Pause on focus loss change either way and are written",
                 {down, down, down, right, down, left},
                 "Pause on focus loss  off",
                 {"no_flash = true", "pause_on_focus_loss = false"},
                 {C::NoFlash, C::PauseOnFocusLoss}},
        MenuCase{"a held key's repeats move but do not choose",
                 {repeat(HostKey::Down), repeat(HostKey::Enter), repeat(HostKey::Escape)},
                 "Picture              sharp"},
        MenuCase{"Left and Right on an entry that opens or closes do nothing",
                 then(times(7, down), {left, right, down, left, right}), "Leave the game"},
        MenuCase{"Esc on the first page closes", {esc}, "", {}, {C::Closed}},
        MenuCase{"F1 closes it", {key(HostKey::F1)}, "", {}, {C::Closed}},
        MenuCase{"Back to the game closes it", then(times(7, down), {enter}), "", {}, {C::Closed}},
        MenuCase{"Leave the game leaves", {up, enter}, "", {}, {C::Leave}},
        MenuCase{"keys that mean nothing here do nothing",
                 {letter("Q"), key(HostKey::F12), key(HostKey::Pause), del},
                 "Volume               50%"},
        MenuCase{
            "the controller: the D-pad moves and changes, A chooses, B goes back",
            {button(PadButton::DPadDown), button(PadButton::DPadRight), button(PadButton::DPadUp),
             button(PadButton::A), button(PadButton::Y), button(PadButton::B)},
            "",
            {"picture = \"integer\"", "mute = true"},
            {C::Picture, C::Volume, C::Closed}},
        MenuCase{"Guide closes it", {button(PadButton::Guide)}, "", {}, {C::Closed}},
        MenuCase{"the stick moves once a push, past half its travel",
                 {stick(0, 20000), stick(0, 30000), stick(0, 0), stick(0, 20000), stick(0, 10000),
                  stick(3000, 0), stick(20000, 20000), stick(0, 0)},
                 "No flashing          off"},
        MenuCase{"the stick pushed aside changes a value",
                 {stick(0, 20000), stick(-30000, 5000), stick(0, 0)},
                 "Picture              square",
                 {"picture = \"square\""},
                 {C::Picture}},
        MenuCase{"a click chooses the entry clicked",
                 {click("No flashing"), click("Menu"), click("Up, Down")},
                 "No flashing          on",
                 {"no_flash = true"},
                 {C::NoFlash}},
        MenuCase{"a click on Leave the game leaves", {click("Leave")}, "", {}, {C::Leave}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    KeysPage, MenuSequence,
    ::testing::Values(
        MenuCase{"Enter on Keys opens the keys on Left", to_keys_row(0),
                 "Left          Left, Keypad 4"},
        MenuCase{"Esc goes back to the first page on Keys", then(to_keys_row(3), {esc}), "Keys"},
        MenuCase{"a letter becomes another key of Jump",
                 then(to_keys_row(jump_row), {enter, letter("J")}),
                 "Jump (Space)  Space, J",
                 {"keys.space = J"},
                 {C::Keys}},
        MenuCase{"each key taken is added after the others",
                 then(to_keys_row(jump_row),
                      {enter, letter("J"), enter, key(HostKey::Modifier, "Left Ctrl")}),
                 "Jump (Space)  Space, J, Left Ctrl",
                 {"keys.space = J", "keys.space = J, Left Ctrl"},
                 {C::Keys, C::Keys}},
        MenuCase{
            "Delete takes away the last key added, and then the next",
            then(to_keys_row(jump_row), {enter, letter("J"), enter, letter("K"), del, del, del}),
            "Jump (Space)  Space",
            {"keys.space = J", "keys.space = J, K", "keys.space = J", "keys.space ="},
            {C::Keys, C::Keys, C::Keys, C::Keys},
            {"Jump (Space) has only its own keys"}},
        MenuCase{"a key of another game key is refused",
                 then(to_keys_row(jump_row), {enter, key(HostKey::Left, "Left")}),
                 "Jump (Space)  Space",
                 {},
                 {},
                 {"Left is already a key of Left"}},
        MenuCase{"the keypad's arrows are the arrows' keys",
                 then(to_keys_row(0), {enter, key(HostKey::Keypad6, "Keypad 6")}),
                 "Left          Left, Keypad 4",
                 {},
                 {},
                 {"Keypad 6 is already a key of Right"}},
        MenuCase{"a key added to one game key is refused for another, whatever its case",
                 then(then(to_keys_row(jump_row), {enter, letter("J")}),
                      then(times(jump_row, up), {enter, letter("j")})),
                 "Left          Left, Keypad 4",
                 {"keys.space = J"},
                 {C::Keys},
                 {"j is already a key of Jump (Space)"}},
        MenuCase{
            "the window's own keys are refused",
            then(to_keys_row(1), {enter, key(HostKey::F12, "F12"), enter,
                                  key(HostKey::VolumeUp, "F10"), enter, key(HostKey::F1, "F1")}),
            "Right         Right, Keypad 6",
            {},
            {},
            {"F12 is the window's own key", "F10 is the window's own key",
             "F1 is the window's own key"}},
        MenuCase{"Esc while waiting for a key takes none and stays on the page",
                 then(to_keys_row(2), {enter, esc}), "Up            Up, Keypad 8"},
        MenuCase{"a key with no name is refused",
                 then(to_keys_row(2), {enter, letter("")}),
                 "Up            Up, Keypad 8",
                 {},
                 {},
                 {"That key has no name to keep it by"}},
        MenuCase{"a repeat while waiting is no key",
                 then(to_keys_row(2), {enter, repeat(HostKey::Enter), letter("U")}),
                 "Up            Up, Keypad 8, U",
                 {"keys.up = U"},
                 {C::Keys}},
        MenuCase{"a controller's B while waiting takes no key, its A is none",
                 then(to_keys_row(2),
                      {enter, button(PadButton::A), button(PadButton::B), button(PadButton::B)}),
                 "Keys"},
        MenuCase{"a click on a game key waits for its new key",
                 then(to_keys_row(0), {click("End"), letter("E")}),
                 "End           End, Keypad 1, E",
                 {"keys.end = E"},
                 {C::Keys}},
        MenuCase{"the keys already bound are listed and may be taken away",
                 then(to_keys_row(0), {del}),
                 "Left          Left, Keypad 4, A",
                 {"keys.left = A"},
                 {C::Keys},
                 {},
                 MenuSettings{50,
                              false,
                              PictureMode::sharp,
                              false,
                              false,
                              true,
                              {{HostKey::Left, "A", {}}, {HostKey::Left, "Keypad 7", {}}}}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(ControlsPage, MenuSequence,
                         ::testing::Values(MenuCase{"Esc goes back to Controls",
                                                    then(times(6, down), {enter, esc}), "Controls"},
                                           MenuCase{"Enter or a click goes back too",
                                                    then(times(6, down),
                                                         {enter, enter, enter, click("Walk")}),
                                                    "Controls"}),
                         testing::CaseName{});

TEST(HostMenu, ListsTheGameKeysInTheirOrderWithTheirOwnKeys) {
    const Outcome outcome = play(to_keys_row(0));
    std::vector<std::string> entries;
    for (const MenuLine& line : outcome.lines) {
        if (line.kind == MenuLine::Kind::Entry) entries.push_back(line.text);
    }
    const std::vector<std::string> expected{"Left          Left, Keypad 4",
                                            "Right         Right, Keypad 6",
                                            "Up            Up, Keypad 8",
                                            "Down          Down, Keypad 2",
                                            "End           End, Keypad 1",
                                            "PgDn          PageDown, Keypad 3",
                                            "Jump (Space)  Space",
                                            "Esc           Escape",
                                            "Enter         Return, Keypad Enter",
                                            "Backspace     Backspace"};
    EXPECT_EQ(entries, expected);
}

TEST(HostMenu, ListsTheFirstPagesEntriesInTheirOrder) {
    MenuSettings start;
    start.volume = 30;
    start.picture = PictureMode::integer;
    start.full_screen = true;
    start.no_flash = true;
    start.pause_on_focus_loss = false;
    std::vector<std::string> entries;
    for (const MenuLine& line : play({}, start).lines) {
        if (line.kind == MenuLine::Kind::Entry) entries.push_back(line.text);
    }
    const std::vector<std::string> expected{"Volume               30%",
                                            "Picture              integer",
                                            "Full screen          on",
                                            "No flashing          on",
                                            "Pause on focus loss  off",
                                            "Keys",
                                            "Controls",
                                            "Back to the game",
                                            "Leave the game"};
    EXPECT_EQ(entries, expected);
}

TEST(HostMenu, AGameKeyWithManyKeysGoesOnInLinesOfTheMenusWidth) {
    MenuSettings start;
    for (const char* name : {"Keypad 7", "Left Ctrl", "Right Shift", "Keypad 0", "Q"}) {
        start.key_bindings.push_back({HostKey::Enter, name, {}});
    }
    const Outcome outcome = play(then(to_keys_row(8), {click("Backspace")}), start);
    std::vector<std::string> enter_lines;
    std::string keys;
    for (const MenuLine& line : outcome.lines) {
        EXPECT_LE(line.text.size(), menu_columns) << line.text;
        if (line.entry != 8 || line.kind != MenuLine::Kind::Entry) continue;
        enter_lines.push_back(line.text);
        keys += line.text.substr(14) + " ";
        EXPECT_FALSE(line.selected) << "the click chose Backspace";
    }
    ASSERT_GT(enter_lines.size(), 1u);
    EXPECT_EQ(keys, "Return, Keypad Enter, Keypad 7, Left Ctrl, Right Shift, Keypad 0, Q ");
    // A click on a line that goes on chooses the same game key.
    const Outcome clicked = play(then(to_keys_row(0), {click(enter_lines[1]), letter("W")}), start);
    EXPECT_EQ(clicked.settings.key_bindings.back().key_name, "W");
    EXPECT_EQ(clicked.settings.key_bindings.back().game_key, HostKey::Enter);
}

TEST(HostMenu, EveryPageFitsTheMenusWidth) {
    for (const std::vector<Step>& steps :
         {std::vector<Step>{}, to_keys_row(0), then(times(6, down), {enter})}) {
        for (const MenuLine& line : play(steps).lines) {
            EXPECT_LE(line.text.size(), menu_columns) << line.text;
        }
    }
}

TEST(HostMenu, AChangeThatCannotBeWrittenStillHoldsAndSaysSo) {
    const Outcome outcome = play({down, right}, {}, true);
    EXPECT_EQ(outcome.settings.picture, PictureMode::integer);
    const std::vector<std::string> notices{"Not remembered: settings.toml: read-only file system"};
    EXPECT_EQ(outcome.notices, notices);
    const Outcome keys = play(then(to_keys_row(0), {enter, letter("A")}), {}, true);
    ASSERT_EQ(keys.settings.key_bindings.size(), 1u);
    EXPECT_EQ(keys.notices, notices);
}

TEST(HostMenu, OpensAfreshOnVolumeWithTheValuesGiven) {
    HostMenu menu({});
    menu.open({});
    menu.key_down(HostKey::Down, false, "");
    menu.key_down(HostKey::Right, false, "");
    menu.key_down(HostKey::Escape, false, "");
    ASSERT_FALSE(menu.is_open());
    MenuSettings now;
    now.volume = 70;
    menu.open(now);
    EXPECT_TRUE(menu.is_open());
    EXPECT_EQ(menu.settings(), now);
    EXPECT_EQ(selected_line(menu.lines()), "Volume               70%");
    // Closed, it takes nothing.
    menu.close();
    EXPECT_EQ(menu.key_down(HostKey::Enter, false, ""), MenuOutcome{});
}

}  // namespace host_menu_cases
}  // namespace
}  // namespace kib
