// The host's key map: PC keys from host keys and Num Lock, typed text as keys, and
// controller positions as joystick readings.
#include "host/key_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/joystick.hpp"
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
        Press{"f1", {HostKey::F1}, {Kind::HostMenu, {}}},
        Press{"f11", {HostKey::F11}, {Kind::ToggleFullScreen, {}}},
        Press{"alt enter", {HostKey::Enter, true}, {Kind::ToggleFullScreen, {}}},
        Press{"alt keypad enter", {HostKey::KeypadEnter, true}, {Kind::ToggleFullScreen, {}}},
        Press{"f12", {HostKey::F12}, {Kind::Screenshot, {}}},
        Press{"pause", {HostKey::Pause}, {Kind::TogglePause, {}}},
        Press{"alt left is still left", {HostKey::Left, true}, game(keys::left)},
        Press{"a modifier alone", {HostKey::Modifier}, {}}, Press{"other", {HostKey::Other}, {}}),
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

TEST(KeyboardStick, HeldArrowsAndSpaceAreTheStickAndTrigger) {
    constexpr float low = 0;
    constexpr float high = Joystick::travel;
    constexpr float rest = Joystick::rest;
    struct Step {
        bool down;
        HostKey key;
        bool num_lock = false;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        StickPosition expected;
    } cases[] = {
        {"nothing held", {}, {rest, rest, false}},
        {"left held", {{true, HostKey::Left}}, {low, rest, false}},
        {"left let go", {{true, HostKey::Left}, {false, HostKey::Left}}, {rest, rest, false}},
        {"right and up", {{true, HostKey::Right}, {true, HostKey::Up}}, {high, low, false}},
        {"down and space", {{true, HostKey::Down}, {true, HostKey::Space}}, {rest, high, true}},
        {"the later of two opposites wins",
         {{true, HostKey::Left}, {true, HostKey::Right}},
         {high, rest, false}},
        {"letting the later go gives the earlier back",
         {{true, HostKey::Left}, {true, HostKey::Right}, {false, HostKey::Right}},
         {low, rest, false}},
        {"a repeat does not reorder",
         {{true, HostKey::Left}, {true, HostKey::Right}, {true, HostKey::Right}},
         {high, rest, false}},
        {"keypad arrows with num lock off", {{true, HostKey::Keypad8}}, {rest, low, false}},
        {"keypad digits with num lock on are no stick",
         {{true, HostKey::Keypad8, true}},
         {rest, rest, false}},
        {"a keypad arrow let go after num lock came on",
         {{true, HostKey::Keypad4}, {false, HostKey::Keypad4, true}},
         {rest, rest, false}},
        {"other keys are no stick",
         {{true, HostKey::End}, {true, HostKey::Enter}},
         {rest, rest, false}},
    };
    for (const auto& c : cases) {
        KeyboardStick stick;
        for (const Step& step : c.steps) {
            if (step.down) {
                stick.press(step.key, step.num_lock);
            } else {
                stick.release(step.key);
            }
        }
        EXPECT_EQ(stick.reading(), c.expected) << c.what;
    }
    KeyboardStick stick;
    EXPECT_TRUE(stick.press(HostKey::Space, false));
    EXPECT_FALSE(stick.press(HostKey::Escape, false));
    stick.release_all();
    EXPECT_EQ(stick.reading(), StickPosition{}) << "focus lost lets every key go";
}

TEST(VolumeKeys, StepByTenWithinTheRange) {
    EXPECT_EQ(map_key_press({HostKey::VolumeUp}).kind, Kind::VolumeUp);
    EXPECT_EQ(map_key_press({HostKey::VolumeDown}).kind, Kind::VolumeDown);
    EXPECT_EQ(volume_step(50, 1), 60);
    EXPECT_EQ(volume_step(50, -1), 40);
    EXPECT_EQ(volume_step(95, 1), 100);
    EXPECT_EQ(volume_step(5, -1), 0);
    EXPECT_EQ(volume_step(0, -1), 0);
}

TEST(VolumeKeys, NoticeSaysWhenNothingIsHeard) {
    EXPECT_EQ(volume_notice(60, true), "Volume 60%");
    EXPECT_EQ(volume_notice(0, true), "Volume 0%");
    EXPECT_EQ(volume_notice(100, false), "Volume 100% (no sound device is open)");
}

TEST(BindableKeys, AreNamedAsInTheSettingsFile) {
    EXPECT_EQ(bindable_key_named("left"), HostKey::Left);
    EXPECT_EQ(bindable_key_named("pgdn"), HostKey::PageDown);
    EXPECT_EQ(bindable_key_named("esc"), HostKey::Escape);
    EXPECT_EQ(bindable_key_named("Left"), std::nullopt);
    EXPECT_EQ(bindable_key_named("f12"), std::nullopt);
    EXPECT_EQ(bindable_key_names(),
              "left, right, up, down, end, pgdn, space, esc, enter or backspace");
}

}  // namespace
}  // namespace kib
