// The key buffer (fifteen keys, flush, extended keys) and the script names of keys.
#include "platform/keyboard.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_names.hpp"

namespace kib {
namespace {

// Fifteen pushes run from 'a' to 'o'. The sixteenth is refused through the return value, not an
// exception, and the polls that follow show that it pushed none of the earlier keys out. Polling
// past the last key gives keys::none.
TEST(KeyBufferTest, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
    KeyBuffer buffer;
    for (char c = 'a'; c < 'a' + 15; ++c) EXPECT_TRUE(buffer.push(std::string(1, c)));
    EXPECT_TRUE(buffer.full());
    EXPECT_FALSE(buffer.push("z"));
    for (char c = 'a'; c < 'a' + 15; ++c) EXPECT_EQ(buffer.poll(), std::string(1, c));
    EXPECT_EQ(buffer.poll(), keys::none);
    EXPECT_TRUE(buffer.empty());
}

// The push after the flush shows that the buffer stays usable and that no older key comes out
// ahead of the new one.
TEST(KeyBufferTest, FlushDiscardsEverythingTypedAhead) {
    KeyBuffer buffer;
    buffer.push(keys::left);
    buffer.push("x");
    buffer.flush();
    EXPECT_EQ(buffer.poll(), keys::none);
    EXPECT_TRUE(buffer.push(keys::space));
    EXPECT_EQ(buffer.poll(), keys::space);
}

// The size check is an ASSERT because the two index reads below rely on it.
TEST(KeyBufferTest, ExtendedKeysComeAsCharacterZeroAndTheScanCode) {
    KeyBuffer buffer;
    buffer.push(key_from_name("Left"));
    std::string key = buffer.poll();
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], '\0');
    EXPECT_EQ(key[1], 'K');
}

struct NamedKeyCase {
    std::string name;
    std::string key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NamedKeyCase. It labels a failing case by its name alone, leaving out the key's control bytes.
void PrintTo(const NamedKeyCase& c, std::ostream* out) {
    *out << testing::spelled(c.name);
}

class KeyNameTest : public ::testing::TestWithParam<NamedKeyCase> {};

// Both directions are checked, so each row needs the one name that key_name gives back. A second
// spelling accepted only by key_from_name would fail here.
TEST_P(KeyNameTest, NamesAKeyBothWays) {
    EXPECT_EQ(key_from_name(GetParam().name), GetParam().key);
    EXPECT_EQ(key_name(GetParam().key), GetParam().name);
}

// Extended keys are built from a character list because a plain literal such as "\0K" would end at
// its zero and give an empty string.
INSTANTIATE_TEST_SUITE_P(ScriptNames, KeyNameTest,
                         ::testing::Values(NamedKeyCase{"Left", std::string{'\0', 'K'}},
                                           NamedKeyCase{"Right", std::string{'\0', 'M'}},
                                           NamedKeyCase{"Up", std::string{'\0', 'H'}},
                                           NamedKeyCase{"Down", std::string{'\0', 'P'}},
                                           NamedKeyCase{"End", std::string{'\0', 'O'}},
                                           NamedKeyCase{"PgDn", std::string{'\0', 'Q'}},
                                           NamedKeyCase{"Space", " "}, NamedKeyCase{"Esc", "\x1b"},
                                           NamedKeyCase{"Enter", "\r"},
                                           NamedKeyCase{"Backspace", "\b"}, NamedKeyCase{"P", "P"},
                                           NamedKeyCase{"k", "k"}, NamedKeyCase{"3", "3"},
                                           NamedKeyCase{"#", "#"}, NamedKeyCase{"~", "~"},
                                           NamedKeyCase{"!", "!"}),
                         testing::CaseName{});

// Names are matched whole and by case: "left" and "Spa" fail although "Left" and "Space" are
// names. A blank is the key that "Space" stands for, not a name itself, and "\x7f" lies just past
// "~", the last printable character.
TEST(KeyNameTest, RejectsNamesThatAreNoKey) {
    const std::vector<std::string> bad = {"",   "left", "ESC",  "Escape", "PageDown", "Spa",
                                          "ab", "\x01", "\x7f", " ",      "F1"};
    for (const std::string& name : bad) {
        EXPECT_THROW(key_from_name(name), std::invalid_argument) << name;
    }
}

// A zero needs a scan code after it, and that code must be a known one: a lone zero fails, and so
// does zero with 'G'. "ab" has the length of an extended key but does not start with zero.
TEST(KeyNameTest, RejectsKeysThatHaveNoName) {
    const std::vector<std::string> bad = {"",   std::string{'\0', 'G'}, "\x01", "\t",
                                          "ab", std::string{'\0'}};
    for (const std::string& key : bad) EXPECT_THROW(key_name(key), std::invalid_argument);
}

}  // namespace
}  // namespace kib
