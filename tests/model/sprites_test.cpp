// The images made at start-up, pixel for pixel, and the men-left icon drawn from its
// string.
#include "model/sprites.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rooms.hpp"
#include "platform/video.hpp"

namespace kib {
namespace {

// One letter a pixel: . black, c cyan, m magenta, # white.
using Rows = std::vector<std::string>;

char letter_of(int colour) {
    switch (colour) {
        case 1:
            return 'c';
        case 2:
            return 'm';
        case 3:
            return '#';
        case 0:
            return '.';
        default:
            return '?';
    }
}

Rows rows_of(const Image& image) {
    Rows rows;
    for (int r = 0; r < image.height; ++r) {
        std::string row;
        for (int c = 0; c < image.width; ++c) row += letter_of(image.at(c, r));
        rows.push_back(row);
    }
    return rows;
}

// The rows of the screen from (x, y), width columns wide.
Rows screen_rows(const Video& video, int x, int y, int width, int height) {
    Rows rows;
    for (int r = 0; r < height; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) row += letter_of(video.read_pixel(x + c, y + r));
        rows.push_back(row);
    }
    return rows;
}

struct Built {
    Video video;
    Sprites sprites;
    std::size_t items_read = 0;
    Built() {
        video.set_screen_mode(ScreenMode::Graphics);
        video.clear_screen();
        DataReader data;
        sprites = build_sprites(video, data);
        items_read = data.position();
    }
};

struct ImageCase {
    const char* name;
    Image Sprites::*image;
    Rows rows;
};

const ImageCase image_cases[] = {
    {"hero",
     &Sprites::hero,
     {"..###..", ".#####.", ".#####.", "..###..", "...#...", "#######", "..###..", "..###..",
      "..###..", "..###..", "..#.#..", ".#...#."}},
    {"inverted hero",
     &Sprites::inverted_hero,
     {"##...##", "#.....#", "#.....#", "##...##", "###.###", ".......", "##...##", "##...##",
      "##...##", "##...##", "##.#.##", "#.###.#"}},
    {"robot",
     &Sprites::robot,
     {".......", ".......", ".#####.", ".#####.", "...#...", "#######", ".#mmm#.", ".#mmm#.",
      ".#####.", "..###..", "..#.#..", ".##.##."}},
    {"key",
     &Sprites::key,
     {".......", ".......", "...c...", "..c.c..", ".c...c.", "..c.c..", "...c...", "...c...",
      "...ccc.", "...c...", "...ccc.", "...c..."}},
    {"squashed hero",
     &Sprites::squashed_hero,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "...###...", "#.#.#.#.#", ".#######.", "...#.#...", ".##...##."}},
    {"cyan hero",
     &Sprites::cyan_hero,
     {"..ccc....", ".ccccc...", ".ccccc...", "..ccc....", "...c.....", "ccccccc..", "..ccc....",
      "..ccc....", "..ccc....", "..ccc....", "..c.c....", ".c...c..."}},
    {"mover", &Sprites::mover, {"###############", "#.............#"}},
};

TEST(Sprites, EveryImageHasItsPixels) {
    const Built built;
    for (const ImageCase& c : image_cases) {
        SCOPED_TRACE(c.name);
        const Image& image = built.sprites.*c.image;
        EXPECT_EQ(image.height, static_cast<int>(c.rows.size()));
        EXPECT_EQ(image.width, static_cast<int>(c.rows.front().size()));
        EXPECT_EQ(rows_of(image), c.rows);
    }
}

TEST(Sprites, ScreenIsLeftHoldingOnlyTheCyanHero) {
    const Built built;
    const Image& cyan = built.sprites.cyan_hero;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            const bool inside = x >= 1 && x < 1 + cyan.width && y >= 1 && y < 1 + cyan.height;
            const int expected = inside ? cyan.at(x - 1, y - 1) : 0;
            ASSERT_EQ(built.video.read_pixel(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST(Sprites, BuildingReadsTheSevenDrawStringsAndTheIconString) {
    const Built built;
    // The room tables follow the draw strings in the data.
    EXPECT_EQ(built.items_read, 7u);
    DataReader after(built.items_read);
    EXPECT_EQ(after.read_number(), 45);  // room 1's hero start x
}

// The men-left icon, column px - 2 on the left, from y 192 down; its ninth row lies below
// the screen in the status line.
const Rows man_icon_rows = {"..#..", ".###.", ".###.", "..#..", "#####",
                            "..#..", "..#..", "..#..", ".#.#."};

struct IconCase {
    int x;
    int y;
    int rows_on_screen;
};

TEST(Sprites, ManIconStringDrawsTheManFromTheCursor) {
    const IconCase cases[] = {
        {182, 192, 8},  // the status line: the last row is lost
        {100, 50, 9},
        {2, 0, 9},
        {317, 191, 9},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "icon at " << c.x << "," << c.y);
        Built built;
        Video& v = built.video;
        v.clear_screen();
        v.set_pixel(c.x, c.y, 0);
        v.run_draw_string(built.sprites.man_icon);
        const Rows expected(man_icon_rows.begin(), man_icon_rows.begin() + c.rows_on_screen);
        EXPECT_EQ(screen_rows(v, c.x - 2, c.y, 5, c.rows_on_screen), expected);
        // Nothing beside the figure.
        for (int r = 0; r < c.rows_on_screen; ++r) {
            EXPECT_LE(v.read_pixel(c.x - 3, c.y + r), 0);
            EXPECT_LE(v.read_pixel(c.x + 3, c.y + r), 0);
        }
        EXPECT_LE(v.read_pixel(c.x, c.y - 1), 0);
    }
}

TEST(Sprites, InvertedHeroPutWithXorIsAWhiteBlockWithTheHeroCutOut) {
    Built built;
    Video& v = built.video;
    v.clear_screen();
    v.put_image(40, 60, built.sprites.inverted_hero, PutAction::Xor);
    const Rows hero = rows_of(built.sprites.hero);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(v.read_pixel(40 + c, 60 + r), hero[r][c] == '#' ? 0 : 3)
                << "column " << c + 1 << " row " << r + 1;
}

TEST(Sprites, KeyFeetPixelsMatchOnlyAtTheKeysOwnPosition) {
    // The key pick-up test: cyan under the hero's centre column, black beside it.
    Built built;
    Video& v = built.video;
    v.clear_screen();
    const int key_x = 100, key_y = 80;
    v.put_image(key_x, key_y, built.sprites.key, PutAction::Xor);
    for (int hero_x = key_x - 4; hero_x <= key_x + 4; ++hero_x) {
        const bool matches =
            v.read_pixel(hero_x + 3, key_y + 11) == 1 && v.read_pixel(hero_x + 4, key_y + 11) == 0;
        EXPECT_EQ(matches, hero_x == key_x) << "hero x " << hero_x;
    }
}

}  // namespace
}  // namespace kib
