// The host's key map: PC keys from host keys and Num Lock, typed text as keys, and
// controller positions as joystick readings.
#include "host/key_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {

using Kind = KeyAction::Kind;

struct Press {
    const char* what;
    KeyPress press;
    KeyAction expected;
};

void PrintTo(const Press& p, std::ostream* out) {
    *out << p.what;
}

class MapKeyPress : public ::testing::TestWithParam<Press> {};

TEST_P(MapKeyPress, GivesWhatPollKeyWouldOnThePc) {
    const Press& p = GetParam();
    EXPECT_EQ(map_key_press(p.press), p.expected) << p.what;
}

KeyAction game(const std::string& key) {
    return {Kind::GameKey, key};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapKeyPress,
    ::testing::Values(
        Press{"left", {HostKey::Left}, game(keys::left)},
        Press{"right", {HostKey::Right}, game(keys::right)},
        Press{"up", {HostKey::Up}, game(keys::up)},
        Press{"down", {HostKey::Down}, game(keys::down)},
        Press{"end", {HostKey::End}, game(keys::end)},
        Press{"page down", {HostKey::PageDown}, game(keys::page_down)},
        Press{"space", {HostKey::Space}, game(keys::space)},
        Press{"escape", {HostKey::Escape}, game(keys::escape)},
        Press{"enter", {HostKey::Enter}, game(keys::enter)},
        Press{"keypad enter", {HostKey::KeypadEnter}, game(keys::enter)},
        Press{"backspace", {HostKey::Backspace}, game(keys::backspace)},
        Press{"arrows still move with num lock on", {HostKey::Left, false, true}, game(keys::left)},
        // The keypad with Num Lock off.
        Press{"keypad 1", {HostKey::Keypad1}, game(keys::end)},
        Press{"keypad 2", {HostKey::Keypad2}, game(keys::down)},
        Press{"keypad 3", {HostKey::Keypad3}, game(keys::page_down)},
        Press{"keypad 4", {HostKey::Keypad4}, game(keys::left)},
        Press{"keypad 6", {HostKey::Keypad6}, game(keys::right)},
        Press{"keypad 8", {HostKey::Keypad8}, game(keys::up)},
        // With Num Lock on the keypad types digits, which come as text.
        Press{"keypad 1 num lock", {HostKey::Keypad1, false, true}, {}},
        Press{"keypad 8 num lock", {HostKey::Keypad8, false, true}, {}},
        Press{"keypad 3 num lock", {HostKey::Keypad3, false, true}, {}},
        // The host's own keys never reach the game.
        Press{"f11", {HostKey::F11}, {Kind::ToggleFullScreen, {}}},
        Press{"alt enter", {HostKey::Enter, true}, {Kind::ToggleFullScreen, {}}},
        Press{"alt keypad enter", {HostKey::KeypadEnter, true}, {Kind::ToggleFullScreen, {}}},
        Press{"f12", {HostKey::F12}, {Kind::Screenshot, {}}},
        Press{"pause", {HostKey::Pause}, {Kind::TogglePause, {}}},
        Press{"alt left is still left", {HostKey::Left, true}, game(keys::left)},
        Press{"other", {HostKey::Other}, {}}),
    testing::CaseName{});

struct Typed {
    const char* text;
    std::vector<std::string> expected;
};

void PrintTo(const Typed& t, std::ostream* out) {
    const std::string_view text = t.text;
    *out << (text.empty() ? "nothing" : text == " " ? "a blank" : testing::spelled(text));
}

class KeysFromText : public ::testing::TestWithParam<Typed> {};

TEST_P(KeysFromText, GivesOneKeyPerPrintableCharacter) {
    EXPECT_EQ(keys_from_text(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, KeysFromText,
                         ::testing::Values(Typed{"p", {"p"}}, Typed{"KIB3", {"K", "I", "B", "3"}},
                                           Typed{"~!", {"~", "!"}},
                                           // The Space key brings the blank itself.
                                           Typed{" ", {}},
                                           // Outside printable ASCII: dropped, the rest kept.
                                           Typed{"\xc3\xa9x", {"x"}}, Typed{"\x7f", {}},
                                           Typed{"", {}}),
                         testing::CaseName{});

struct Stick {
    int axis;
    bool pad_low;
    bool pad_high;
    float expected;
};

void PrintTo(const Stick& s, std::ostream* out) {
    *out << "axis " << testing::spelled(std::to_string(s.axis));
    if (s.pad_low) *out << " pad low";
    if (s.pad_high) *out << " pad high";
}

class StickReading : public ::testing::TestWithParam<Stick> {};

TEST_P(StickReading, RunsFromZeroTo140WithSeventyAtRest) {
    const Stick& s = GetParam();
    EXPECT_EQ(stick_reading(s.axis, s.pad_low, s.pad_high), s.expected)
        << s.axis << " " << s.pad_low << s.pad_high;
}

INSTANTIATE_TEST_SUITE_P(Positions, StickReading,
                         ::testing::Values(Stick{0, false, false, 70},
                                           Stick{32767, false, false, 140},
                                           Stick{-32768, false, false, 0},
                                           Stick{16384, false, false, 105},
                                           Stick{-16384, false, false, 35},
                                           // The D-pad reads as the end of travel.
                                           Stick{0, true, false, 0}, Stick{0, false, true, 140},
                                           Stick{20000, true, false, 0},
                                           // Both ways at once cancel out.
                                           Stick{0, true, true, 70}),
                         testing::CaseName{});

}  // namespace
}  // namespace kib
