// Places in a TOML text as an editor shows them, and the bounds as messages word them.
#include "host/toml_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/disk_file.hpp"

namespace kib {
namespace {

// Columns count characters, a line feed starts a line, a byte order mark at the start is
// no character; and the offset of a position is where it was taken.
TEST(TomlText, APositionIsLineAndCharacter) {
    const struct {
        const char* text;
        std::size_t offset;
        TextPosition position;
    } cases[] = {
        {"volume = 3", 0, {1, 1}},
        {"volume = 3", 9, {1, 10}},
        {"volume = 3", 10, {1, 11}},
        {"a = 1\nb = 2", 6, {2, 1}},
        {"a = 1\r\nb = 2", 5, {1, 6}},
        {"a = 1\r\nb = 2", 7, {2, 1}},
        {"k = '\xc3\xa4\xc3\xb6' x", 10, {1, 9}},
        {"\xe2\x80\x83x", 3, {1, 2}},
        {"\xef\xbb\xbfvolume = 3", 3, {1, 1}},
        {"\xef\xbb\xbfvolume = 3", 12, {1, 10}},
        {"\xef\xbb\xbf\nx", 4, {2, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(position_of(c.text, c.offset), c.position) << c.text << " at " << c.offset;
        EXPECT_EQ(offset_of(c.text, c.position), c.offset) << c.text << " at " << c.offset;
    }
}

TEST(TomlText, APositionPastTheTextIsItsEnd) {
    EXPECT_EQ(offset_of("a = 1", {1, 40}), 5u);
    EXPECT_EQ(offset_of("a = 1\nb", {1, 40}), 5u);  // the line's end
    EXPECT_EQ(offset_of("a = 1", {3, 1}), 5u);
}

TEST(BoundedRead, ABoundIsWordedInKiBOrMiB) {
    const struct {
        std::size_t bytes;
        const char* words;
    } cases[] = {
        {4096, "4 KiB"},    {65536, "64 KiB"},    {1 << 20, "1 MiB"},
        {3 << 20, "3 MiB"}, {1536, "1536 bytes"}, {100, "100 bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(size_text(c.bytes), c.words) << c.bytes;
}

}  // namespace
}  // namespace kib
