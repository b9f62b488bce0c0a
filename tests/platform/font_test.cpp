// The 8x8 glyphs are part of play: the white pixels of the status line are ground a
// falling hero can land on. These checks make every change to the glyph data show.
#include "platform/font.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kib {
namespace {

std::vector<std::string> picture(const Glyph& shape) {
    std::vector<std::string> rows;
    for (std::uint8_t bits : shape) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += (bits & (0x80 >> x)) != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

bool blank(const Glyph& shape) {
    for (std::uint8_t bits : shape) {
        if (bits != 0) return false;
    }
    return true;
}

TEST(Font, PinnedGlyphs) {
    struct Case {
        std::uint8_t code;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {'S',
         {"..####..", ".#......", ".#......", "..###...", ".....#..", ".....#..", ".####...",
          "........"}},
        {'0',
         {"..###...", ".#...#..", ".#..##..", ".#.#.#..", ".##..#..", ".#...#..", "..###...",
          "........"}},
        {'-',
         {"........", "........", "........", ".#####..", "........", "........", "........",
          "........"}},
        {'g',
         {"........", "........", "..####..", ".#...#..", ".#...#..", "..####..", ".....#..",
          "..###..."}},
        {196,
         {"........", "........", "........", "########", "........", "........", "........",
          "........"}},
        {180,
         {"...#....", "...#....", "...#....", "####....", "...#....", "...#....", "...#....",
          "...#...."}},
        {195,
         {"...#....", "...#....", "...#....", "...#####", "...#....", "...#....", "...#....",
          "...#...."}},
    };
    for (const auto& c : cases) EXPECT_EQ(picture(glyph(c.code)), c.rows) << int{c.code};
}

// A fingerprint (FNV-1a) of all 256 glyphs. A deliberate change to the font must update it,
// after checking what the change does to play on the status line.
TEST(Font, TheWholeTableIsUnchanged) {
    std::uint32_t hash = 2166136261U;
    for (int code = 0; code < 256; ++code) {
        for (std::uint8_t bits : glyph(static_cast<std::uint8_t>(code))) {
            hash = (hash ^ bits) * 16777619U;
        }
    }
    EXPECT_EQ(hash, 3270510284U);
}

TEST(Font, EveryPrintableCharacterHasItsOwnVisibleGlyph) {
    EXPECT_TRUE(blank(glyph(' ')));
    std::set<std::vector<std::string>> seen;
    for (int code = 33; code < 127; ++code) {
        const Glyph& shape = glyph(static_cast<std::uint8_t>(code));
        EXPECT_FALSE(blank(shape)) << "character " << code;
        EXPECT_TRUE(seen.insert(picture(shape)).second)
            << "character " << code << " looks like another";
    }
}

TEST(Font, LineCharactersJoinTheirNeighbours) {
    // A horizontal rule is unbroken from cell to cell; the uprights of the title rule meet it.
    EXPECT_EQ(glyph(196)[3], 0xFF);
    for (std::uint8_t code : {std::uint8_t{180}, std::uint8_t{195}}) {
        for (int row = 0; row < 8; ++row) {
            EXPECT_NE(glyph(code)[row] & 0x10, 0) << int{code} << " row " << row;
        }
    }
    EXPECT_EQ(glyph(180)[3] & 0x80, 0x80) << "the branch of 180 reaches the left edge";
    EXPECT_EQ(glyph(195)[3] & 0x01, 0x01) << "the branch of 195 reaches the right edge";
}

TEST(Font, CharactersWeDoNotDrawAreBlank) {
    for (int code : {0, 1, 31, 127, 128, 255}) {
        EXPECT_TRUE(blank(glyph(static_cast<std::uint8_t>(code)))) << code;
    }
}

}  // namespace
}  // namespace kib
