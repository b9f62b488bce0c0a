// The screen services: the draw language, lines, boxes, images, pixel read-back, the
// text overlay and text pages, number formats, colours and the faults of bad calls.
#include "platform/video.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/fault.hpp"
#include "platform/font.hpp"

namespace kib {
namespace {

using ::testing::HasSubstr;

// Each test takes its own screen from here, so no cursor, colour or pixel carries over between
// tests. The mode has to be set first because the drawing calls fault in text mode.
Video graphics_screen() {
    Video video;
    video.set_screen_mode(ScreenMode::Graphics);
    return video;
}

// Pixels as text: . colour 0, c cyan, m magenta, # white.
std::vector<std::string> art(const Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        // The colour is used directly as an index into the four characters, so this holds for
        // pixel values 0 to 3.
        for (int x = 0; x < image.width; ++x) row += ".cm#"[image.at(x, y)];
        rows.push_back(row);
    }
    return rows;
}

// The width is taken from the first row, so there must be at least one row and all rows must be
// equally long; otherwise the pixel count would not match width times height.
Image image_from_art(const std::vector<std::string>& rows) {
    Image image{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const auto& row : rows) {
        for (char c : row) {
            // The position in ".cm#" is the colour, the reverse of art(): 'm' is found at 2. A
            // character outside these four would give npos, which becomes 255 in a byte, so
            // pictures must keep to them.
            image.pixels.push_back(static_cast<std::uint8_t>(std::string_view(".cm#").find(c)));
        }
    }
    return image;
}

// A lit pixel with its colour. The equality lets whole vectors be compared, and the stream
// operator makes a failure list pixels as "(11,10:3)".
struct Lit {
    int x;
    int y;
    int colour;
    bool operator==(const Lit&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Lit& lit) {
        return out << "(" << lit.x << "," << lit.y << ":" << lit.colour << ")";
    }
};

// Every pixel that is not colour 0, row by row.
std::vector<Lit> lit_pixels(const Video& video) {
    std::vector<Lit> lit;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (int c = video.read_pixel(x, y); c != 0) lit.push_back({x, y, c});
        }
    }
    return lit;
}

// Orders by y and then x, the order lit_pixels() already gives. It lets a test list its expected
// pixels in drawing order: (3,0), (2,1) stays so, while (10,10), (11,9) becomes (11,9), (10,10).
// The vector is taken by value so that braced lists can be passed.
std::vector<Lit> sorted(std::vector<Lit> lit) {
    std::sort(lit.begin(), lit.end(),
              [](const Lit& a, const Lit& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return lit;
}

// The character shown in a cell of the graphics text grid, found by its glyph; '?' when
// the cell holds no character's picture.
char character_at(const Video& video, int row, int column) {
    // Codes are tried from 32 up and the first match wins, so a cell with no lit pixel reads as a
    // blank. The tests rely on this to check that cells were left empty.
    for (int code = 32; code < 127; ++code) {
        const Glyph& shape = glyph(static_cast<std::uint8_t>(code));
        bool same = true;
        for (int y = 0; y < 8 && same; ++y) {
            for (int x = 0; x < 8 && same; ++x) {
                // Bit 0x80 of a glyph row is its leftmost pixel. Set bits must be colour 3 and
                // clear bits colour 0, so a character over leftover scenery does not match.
                const int want = (shape[y] & (0x80 >> x)) != 0 ? 3 : 0;
                // Rows and columns count from 1, pixels from 0: cell (1, 1) starts at pixel (0, 0)
                // and cell (25, 40) at (312, 192).
                same = video.read_pixel(8 * (column - 1) + x, 8 * (row - 1) + y) == want;
            }
        }
        if (same) return static_cast<char>(code);
    }
    return '?';
}

std::string row_text(const Video& video, int row, int first_column, int length) {
    std::string text;
    for (int c = first_column; c < first_column + length; ++c) text += character_at(video, row, c);
    return text;
}

std::string page_text(const Video& video, int page, int row, int first_column, int length) {
    const auto& cells = video.text_page(page);
    std::string text;
    for (int c = first_column; c < first_column + length; ++c) {
        // Cells lie row after row and both numbers count from 1, so with 80 columns row 24, column
        // 80 is cell 23 * 80 + 79 = 1919. The cast to char makes bytes above 127 compare equal to
        // literals such as '\xC4'.
        text += static_cast<char>(cells[(row - 1) * text_columns + c - 1]);
    }
    return text;
}

// --- the draw language ---

struct DrawnImage {
    const char* name;
    const char* commands;
    int width;
    int height;
    std::vector<std::string> pixels;
};

// The game's own sprite strings, built the way start-up builds them: the cursor placed at
// (1, 1) in colour 0, the string run, the rectangle from (1, 1) captured.
TEST(DrawString, BuildsTheSpriteImagesPixelForPixel) {
    // A colour 0 prefix moves to the starting point without leaving a mark. In the hero, D11 and
    // R1 go from (1, 1) to (2, 12); then in colour 3 E2 rises to (4, 10) and F2 falls to (6, 12).
    // Those are the legs, with the feet at the second and sixth columns of the bottom row.
    const DrawnImage cases[] = {
        {"hero",
         "C0;D11;R1;C3;E2;F2;H2;L1;R2;U1;L2;U1;R2;U1;L2;H1;L1;R6;L3;U1;H1;R2;E1;L4;U1;R4;H1;L2",
         7,
         12,
         {"..###..", ".#####.", ".#####.", "..###..", "...#...", "#######", "..###..", "..###..",
          "..###..", "..###..", "..#.#..", ".#...#."}},
        {"robot",
         "C0;D11;R1;C3;R1;U2;R2;D2;R1;L1;U3;R1;L4;U3;L1;R6;L1;D2;U2;L2;U1;H1;R2;L3;U1;R4;D1;L2;"
         "D3;C2;R1;L2;D1;R2",
         7,
         12,
         {".......", ".......", ".#####.", ".#####.", "...#...", "#######", ".#mmm#.", ".#mmm#.",
          ".#####.", "..###..", "..#.#..", ".##.##."}},
        {"key",
         "C0;D11;R3;C1;U1;R2;L2;U2;R2;L2;U2;H2;E2;F2;G2",
         7,
         12,
         {".......", ".......", "...c...", "..c.c..", ".c...c.", "..c.c..", "...c...", "...c...",
          "...ccc.", "...c...", "...ccc.", "...c..."}},
        {"squashed hero",
         "C0;D11;R4;U2;C3;G2;L1;R1;E2;F2;R1;L1;H2;L2;R5;L6;H1;F1;R6;E1;G1;H2;L1;D1;U1;L1;G1",
         9,
         12,
         {".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "...###...", "#.#.#.#.#", ".#######.", "...#.#...", ".##...##."}},
        {"mover", "C3;D1;U1;R14;D1", 15, 2, {"###############", "#.............#"}},
    };
    for (const auto& c : cases) {
        Video video = graphics_screen();
        video.set_pixel(1, 1, 0);
        video.run_draw_string(c.commands);
        // The capture starts at 1 and includes both corners, so its far corner equals the width
        // and height: (1, 1) to (7, 12) is 7 by 12 pixels.
        EXPECT_EQ(art(video.capture_image(1, 1, c.width, c.height)), c.pixels) << c.name;
    }
}

TEST(DrawString, ManIconAtTheBottomEdgeLosesItsLastRowWithoutFault) {
    Video video = graphics_screen();
    video.set_pixel(182, 192, 0);
    // After D3 the cursor is at (182, 199), the last row of the screen. G1 then goes to (181,
    // 200), E1 comes back and F1 goes to (183, 200), so both feet fall on row 200 and are dropped
    // without a fault.
    video.run_draw_string("C3;G1;R2;D1;L2;R1;D2;L2;R4;L2;D3;G1;E1;F1");
    EXPECT_EQ(art(video.capture_image(180, 192, 184, 199)),
              (std::vector<std::string>{"..#..", ".###.", ".###.", "..#..", "#####", "..#..",
                                        "..#..", "..#.."}));
}

TEST(DrawString, MovesCountsAndSeparators) {
    struct Case {
        const char* commands;
        std::vector<Lit> lit;  // from a cursor placed at (10, 10) in colour 0
    };
    // A move paints its starting pixel as well as the ones it goes to, so R2 from x 10 lights 10,
    // 11 and 12. In "C0R12C3R1" the first move ends at x 22 unseen, and the second lights 22 and
    // 23.
    const Case cases[] = {
        {"C3R2", {{10, 10, 3}, {11, 10, 3}, {12, 10, 3}}},
        {"C1U1", {{10, 9, 1}, {10, 10, 1}}},
        {"C2L1", {{9, 10, 2}, {10, 10, 2}}},
        {"C3D1", {{10, 10, 3}, {10, 11, 3}}},
        {"C3E1", {{11, 9, 3}, {10, 10, 3}}},
        {"C3F1", {{10, 10, 3}, {11, 11, 3}}},
        {"C3G1", {{10, 10, 3}, {9, 11, 3}}},
        {"C3H1", {{9, 9, 3}, {10, 10, 3}}},
        {"C3R", {{10, 10, 3}, {11, 10, 3}}},  // a missing count is 1
        {"C3R0", {{10, 10, 3}}},              // a zero move paints the cursor
        {"C3;R1;;D1", {{10, 10, 3}, {11, 10, 3}, {11, 11, 3}}},
        {"c3r1d1", {{10, 10, 3}, {11, 10, 3}, {11, 11, 3}}},
        {"C0R12C3R1", {{22, 10, 3}, {23, 10, 3}}},  // counts of several digits
        {"C0U5D5L5R5E5F5G5H5", {}},                 // colour 0 only positions the cursor
    };
    for (const auto& c : cases) {
        Video video = graphics_screen();
        video.set_pixel(10, 10, 0);
        video.run_draw_string(c.commands);
        EXPECT_EQ(sorted(lit_pixels(video)), sorted(c.lit)) << c.commands;
    }
}

TEST(DrawString, ColourAndCursorCarryOverToTheNextString) {
    Video video = graphics_screen();
    video.set_pixel(5, 5, 0);
    video.run_draw_string("C2;R3");
    EXPECT_EQ(video.draw_colour(), 2);
    // R3 left the cursor at (8, 5), so D1 ends at (8, 6). Nothing sets the colour again, so the
    // pixel shows that 2 was carried over.
    video.run_draw_string("D1");
    EXPECT_EQ(video.read_pixel(8, 6), 2);
    video.set_pixel(50, 50, 0);  // set_pixel moves the cursor
    video.run_draw_string("R1");
    EXPECT_EQ(video.read_pixel(51, 50), 2);
}

TEST(DrawString, MovesOffTheScreenStillMoveTheCursor) {
    Video video = graphics_screen();
    video.set_pixel(317, 0, 0);
    // The clipping must not hold the cursor at the edge. If R5 stopped at x 319, L5 would end at
    // 314 and light 314 to 316 as well. Only the three pixels from 317 on may be lit.
    video.run_draw_string("C3R5U3D3L5");  // out to x 322 and y -3, then back
    EXPECT_EQ(sorted(lit_pixels(video)), sorted({{317, 0, 3}, {318, 0, 3}, {319, 0, 3}}));
}

// --- lines and boxes ---

TEST(DrawLine, PixelsOfBresenhamLinesFromTheirStart) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<Lit> lit;
    };
    // For (0, 0) to (4, 2) the error starts at 2, loses 2 per column and steps a row when it falls
    // below 0: x 1 leaves 0, x 2 gives -2, steps and adds 4. The row changes at x 2 and x 4. Run
    // backwards, the same count changes it at x 2 and x 0, so (1, 1) and (3, 2) are lit instead of
    // (1, 0) and (3, 1).
    const Case cases[] = {
        {3, 3, 3, 3, {{3, 3, 3}}},
        {2, 5, 5, 5, {{2, 5, 3}, {3, 5, 3}, {4, 5, 3}, {5, 5, 3}}},
        {4, 7, 4, 5, {{4, 5, 3}, {4, 6, 3}, {4, 7, 3}}},
        {0, 0, 3, 3, {{0, 0, 3}, {1, 1, 3}, {2, 2, 3}, {3, 3, 3}}},
        {3, 0, 0, 3, {{3, 0, 3}, {2, 1, 3}, {1, 2, 3}, {0, 3, 3}}},
        // A shallow line and the same line drawn backwards: the error term starts at
        // half the major distance, so the steps fall differently.
        {0, 0, 4, 2, {{0, 0, 3}, {1, 0, 3}, {2, 1, 3}, {3, 1, 3}, {4, 2, 3}}},
        {4, 2, 0, 0, {{0, 0, 3}, {1, 1, 3}, {2, 1, 3}, {3, 2, 3}, {4, 2, 3}}},
        {0, 0, 1, 4, {{0, 0, 3}, {0, 1, 3}, {0, 2, 3}, {1, 3, 3}, {1, 4, 3}}},
        // Clipped pixel by pixel.
        {-3, -3, 2, 2, {{0, 0, 3}, {1, 1, 3}, {2, 2, 3}}},
        {317, 199, 322, 199, {{317, 199, 3}, {318, 199, 3}, {319, 199, 3}}},
        {-10, -5, -1, -5, {}},
        {0, 200, 319, 200, {}},
    };
    for (const auto& c : cases) {
        Video video = graphics_screen();
        video.draw_line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(sorted(lit_pixels(video)), sorted(c.lit))
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(DrawLine, SlopedRampMeetsBothEndsAndStepsOncePerRow) {
    Video video = graphics_screen();
    // The line covers 46 columns but only 7 rows, so x is the major direction and each column from
    // 157 to 203 must hold exactly one pixel. A gap or a doubled pixel in any column fails the
    // count below.
    video.draw_line(157, 81, 203, 74);
    const auto lit = lit_pixels(video);
    ASSERT_FALSE(lit.empty());
    EXPECT_EQ(video.read_pixel(157, 81), 3);
    EXPECT_EQ(video.read_pixel(203, 74), 3);
    for (int x = 157; x <= 203; ++x) {
        int in_column = 0;
        // Rows 70 to 89 take in the line's own rows, 74 to 81, with room on both sides to catch a
        // stray pixel.
        for (int y = 70; y < 90; ++y) in_column += video.read_pixel(x, y) == 3 ? 1 : 0;
        EXPECT_EQ(in_column, 1) << "column " << x;
    }
}

TEST(DrawCalls, LeaveTheDrawCursorAtTheSecondCorner) {
    // Drawing in colour 0 on a blank screen leaves nothing to see, so the one pixel painted later
    // by R0 reveals the cursor. The second corner lies up and left of the first, so a call that
    // sorted its corners and left the cursor at the larger one would be caught.
    const std::function<void(Video&)> calls[] = {
        [](Video& v) { v.draw_line(100, 100, 30, 40, 0); },
        [](Video& v) { v.draw_box(100, 100, 30, 40, 0); },
        [](Video& v) { v.fill_box(100, 100, 30, 40, 0); },
        [](Video& v) { v.set_pixel(30, 40, 0); },
    };
    for (const auto& call : calls) {
        Video video = graphics_screen();
        call(video);
        video.run_draw_string("C3R0");
        EXPECT_EQ(lit_pixels(video), (std::vector<Lit>{{30, 40, 3}}));
    }
}

TEST(Boxes, OutlineAndFillWithCornersInAnyOrder) {
    // The box covers (2, 3)-(5, 5); the pictures include a margin of one pixel around it.
    const std::vector<std::string> outline = {"......", ".####.", ".#..#.", ".####.", "......"};
    const std::vector<std::string> filled = {"......", ".mmmm.", ".mmmm.", ".mmmm.", "......"};
    // The same box named from each of its four corners, so x and y must be put in order
    // independently of each other.
    const std::tuple<int, int, int, int> corners[] = {
        {2, 3, 5, 5}, {5, 5, 2, 3}, {2, 5, 5, 3}, {5, 3, 2, 5}};
    for (const auto& [x1, y1, x2, y2] : corners) {
        Video video = graphics_screen();
        video.draw_box(x1, y1, x2, y2);
        EXPECT_EQ(art(video.capture_image(1, 2, 6, 6)), outline);
        // Without this, the white outline would still be on the screen and the picture could
        // include pixels that the fill did not draw.
        video.clear_screen();
        video.fill_box(x1, y1, x2, y2, 2);
        EXPECT_EQ(art(video.capture_image(1, 2, 6, 6)), filled);
    }
}

TEST(Boxes, ClippedAtTheScreenEdges) {
    Video video = graphics_screen();
    // Of the box from (-5, -5) to (1, 1) only columns 0 and 1 of rows 0 and 1 are on the screen,
    // which leaves four pixels.
    video.fill_box(-5, -5, 1, 1, 1);
    EXPECT_EQ(sorted(lit_pixels(video)), sorted({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}));

    video.clear_screen();
    // Clipping has to drop pixels rather than pull the corner in. A corner moved to (319, 199)
    // would draw a right edge at x 319 and a bottom edge along row 199, which the expected list
    // does not have.
    video.draw_box(317, 197, 330, 210);  // only its top and left edges are on the screen
    EXPECT_EQ(sorted(lit_pixels(video)),
              sorted({{317, 197, 3}, {318, 197, 3}, {319, 197, 3}, {317, 198, 3}, {317, 199, 3}}));
}

// --- images ---

TEST(Images, CaptureIsTheInclusiveRectangle) {
    Video video = graphics_screen();
    video.set_pixel(10, 20, 1);
    video.set_pixel(12, 20, 2);
    video.set_pixel(10, 21, 3);
    // Both corners belong to the image: the width is 12 - 10 + 1 = 3 and the height 21 - 20 + 1 =
    // 2. Pixels that were not set, such as (11, 20), come back as colour 0.
    const Image image = video.capture_image(10, 20, 12, 21);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(art(image), (std::vector<std::string>{"c.m", "#.."}));
    EXPECT_EQ(video.capture_image(12, 21, 10, 20), image) << "corners swapped";
}

TEST(Images, EachPutActionCombinesScreenAndImage) {
    // Screen row y holds colour y in every column; image column x holds colour x.
    struct Case {
        PutAction action;
        const char* name;
        std::vector<std::string> result;  // row = screen colour, column = image colour
    };
    // The actions work on the two-bit colour numbers. Screen c (1) with image m (2) gives # (3)
    // under xor and or, and . (0) under and. Pset ignores the screen, and preset gives 3 minus the
    // image colour, so its rows are all "#mc.".
    const Case cases[] = {
        {PutAction::Xor, "xor", {".cm#", "c.#m", "m#.c", "#mc."}},
        {PutAction::Pset, "pset", {".cm#", ".cm#", ".cm#", ".cm#"}},
        {PutAction::Preset, "preset", {"#mc.", "#mc.", "#mc.", "#mc."}},
        {PutAction::Or, "or", {".cm#", "cc##", "m#m#", "####"}},
        {PutAction::And, "and", {"....", ".c.c", "..mm", ".cm#"}},
    };
    const Image columns = image_from_art({".cm#", ".cm#", ".cm#", ".cm#"});
    for (const auto& c : cases) {
        Video video = graphics_screen();
        // Row 30 + y is drawn in colour y over the four columns the image will cover, which sets
        // up all sixteen pairs of screen and image colour in one put.
        for (int y = 0; y < 4; ++y) video.draw_line(40, 30 + y, 43, 30 + y, y);
        video.put_image(40, 30, columns, c.action);
        EXPECT_EQ(art(video.capture_image(40, 30, 43, 33)), c.result) << c.name;
    }
}

// Puts go a machine word of eight pixels at a time. Every action, at every column offset
// within a word, for widths from one pixel to more than two words, at the screen's left
// and right edges: each pixel of the image's rectangle follows the action's rule for that
// one pixel, and every pixel outside the rectangle is left as it was.
TEST(Images, EveryPutActionAtEveryOffsetChangesItsRectangleOnly) {
    struct Action {
        PutAction action;
        const char* name;
        // The rule is a plain reference for one pixel, free of any word handling. A function
        // pointer is enough because the lambdas capture nothing.
        int (*rule)(int screen, int image);
    };
    const Action actions[] = {
        {PutAction::Xor, "xor", [](int s, int i) { return s ^ i; }},
        {PutAction::Pset, "pset", [](int, int i) { return i; }},
        {PutAction::Preset, "preset", [](int, int i) { return 3 - i; }},
        {PutAction::Or, "or", [](int s, int i) { return s | i; }},
        {PutAction::And, "and", [](int s, int i) { return s & i; }},
    };
    // A screen where no two neighbouring pixels agree, in all four colours.
    Video scenery = graphics_screen();
    // One step right adds 1, or 2 where x reaches a multiple of 5, and one step down adds 2. None
    // of these is 0 modulo 4, so a put shifted by one pixel across or down meets different
    // colours.
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) scenery.set_pixel(x, y, (x + 2 * y + x / 5) % 4);
    }
    // Three rows of many widths, and the sizes of the game's own images (the actors are
    // 7x12 and have a way of their own).
    std::vector<std::pair<int, int>> sizes;
    // The widths lie on both sides of 8 and 16, so an image can be narrower than a word, fill it
    // exactly or spill into the next. A width of 23 can touch four words when it starts late in
    // one.
    for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23}) sizes.emplace_back(width, 3);
    sizes.insert(sizes.end(), {{7, 12}, {9, 12}, {15, 2}});
    for (const auto& [width, height] : sizes) {
        Image image{width, height, {}};
        // Since 7 is 3 modulo 4, the colours run through all four values in turn. Adding the width
        // makes the pattern begin at a different colour for different widths.
        for (int p = 0; p < width * height; ++p) image.pixels.push_back((p * 7 + width) % 4);
        // The two extremes, flush with the left and the right edge: an image 7 wide is put at x 0
        // and x 313.
        std::vector<int> columns = {0, screen_width - width};
        // As 80 is a multiple of 8, columns 80 to 87 give each offset within a word once, well
        // away from the edges. The loop after it takes the eight columns just before the flush
        // right position, 305 to 312 for a width of 7.
        for (int x = 80; x < 88; ++x) columns.push_back(x);
        for (int x = screen_width - width - 8; x < screen_width - width; ++x) {
            if (x >= 0) columns.push_back(x);
        }
        for (const Action& a : actions) {
            for (int x : columns) {
                for (int y : {0, 97, screen_height - height}) {
                    // The put is made on a copy, so scenery stays as it was for the other cases
                    // and can serve as the starting point of the expected pixels.
                    Video video = scenery;
                    video.put_image(x, y, image, a.action);
                    // auto makes a copy here, which is then changed by the rule. Pixels outside
                    // the rectangle keep their old values, so the one comparison below also proves
                    // that nothing else was touched.
                    auto expected = scenery.pixels();
                    for (int row = 0; row < height; ++row) {
                        for (int column = 0; column < width; ++column) {
                            auto& pixel = expected[(y + row) * screen_width + x + column];
                            // The rule reads the old screen colour from the same place it writes
                            // to. That works because each pixel of the rectangle is visited once.
                            pixel = static_cast<std::uint8_t>(a.rule(pixel, image.at(column, row)));
                        }
                    }
                    // Comparing inside EXPECT_TRUE keeps the pixel contents out of a failure; the
                    // action, size and position in the message identify the case.
                    EXPECT_TRUE(video.pixels() == expected)
                        << a.name << " of a " << width << "x" << height << " image at (" << x
                        << ", " << y << ")";
                }
            }
        }
    }
}

TEST(Images, XorTwiceRestoresTheScreenOverScenery) {
    Video video = graphics_screen();
    video.draw_line(0, 50, 319, 50);
    video.draw_line(30, 40, 30, 60, 1);
    video.fill_box(33, 45, 35, 47, 2);
    const auto before = video.pixels();
    const Image sprite = image_from_art({"..###..", ".#c#m#.", "#######", "..m.c.."});
    // With no action given the image is xored, so a second put undoes the first: (s ^ i) ^ i is s.
    // The sprite covers (28, 47) to (34, 50) and so overlaps both lines and the filled box, not
    // just black.
    video.put_image(28, 47, sprite);
    // Guards the test against a put that does nothing, which would pass the comparison at the end
    // as well.
    EXPECT_NE(video.pixels(), before);
    video.put_image(28, 47, sprite);
    EXPECT_EQ(video.pixels(), before);
}

TEST(Images, InvertedImageXoredOnBlackIsAWhiteBlockWithTheShapeCutOut) {
    Video video = graphics_screen();
    const Image shape = image_from_art({".#.", "###", "#.#"});
    // On this blank screen preset stores 3 minus each image colour, so ".#." becomes "#.#".
    // Captured and xored onto black, where 0 ^ i is i, that inverse appears unchanged.
    video.put_image(0, 0, shape, PutAction::Preset);
    const Image inverted = video.capture_image(0, 0, 2, 2);
    video.clear_screen();
    video.put_image(100, 100, inverted);
    EXPECT_EQ(art(video.capture_image(100, 100, 102, 102)),
              (std::vector<std::string>{"#.#", "...", ".#."}));
}

TEST(Images, PutRightUpToTheScreenEdges) {
    Video video = graphics_screen();
    const Image block = image_from_art({"##", "##"});
    // An image 2 wide and 2 high at (318, 198) ends at (319, 199), the last position that fits.
    video.put_image(318, 198, block);
    video.put_image(0, 0, block);
    EXPECT_EQ(video.read_pixel(319, 199), 3);
    EXPECT_EQ(video.read_pixel(0, 0), 3);
}

TEST(ReadPixel, OffTheScreenIsMinusOne) {
    Video video = graphics_screen();
    // The screen is filled with colour 2 so that a bad coordinate cannot pass by luck. Without a
    // range check x 320 in row 0 would be pixel 0 of row 1 and would read 2, not -1.
    video.fill_box(0, 0, 319, 199, 2);
    const std::pair<int, int> outside[] = {{-1, 0},  {320, 0}, {0, -1},
                                           {0, 200}, {-1, -1}, {320, 200}};
    for (const auto& [x, y] : outside) EXPECT_EQ(video.read_pixel(x, y), -1) << x << "," << y;
    const std::pair<int, int> corners[] = {{0, 0}, {319, 0}, {0, 199}, {319, 199}};
    for (const auto& [x, y] : corners) EXPECT_EQ(video.read_pixel(x, y), 2) << x << "," << y;
}

// --- text on the graphics screen ---

TEST(GraphicsText, CharactersFillTheirCellInWhiteOnColourZero) {
    // Three corners and a cell in the middle. Cell (25, 40) ends at pixel (319, 199), so printing
    // there must neither scroll the screen nor spill into another cell.
    const std::pair<int, int> cells[] = {{1, 1}, {25, 1}, {25, 40}, {13, 17}};
    for (const auto& [row, column] : cells) {
        Video video = graphics_screen();
        const int left = 8 * (column - 1);
        const int top = 8 * (row - 1);
        video.fill_box(left, top, left + 7, top + 7, 2);  // the whole cell is replaced
        video.set_text_position(row, column);
        video.print_text("K");
        const Glyph& k = glyph('K');
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(video.read_pixel(left + x, top + y), (k[y] & (0x80 >> x)) ? 3 : 0)
                    << "cell " << row << "," << column << " pixel " << x << "," << y;
            }
        }
        // The fill before the print stayed within the cell, so any lit pixel outside it must have
        // come from the print.
        for (const Lit& p : lit_pixels(video)) {
            EXPECT_TRUE(p.x >= left && p.x < left + 8 && p.y >= top && p.y < top + 8)
                << "drawn outside the cell at " << p;
        }
    }
}

TEST(GraphicsText, CursorAfterPrintsAndLineEnds) {
    struct Case {
        int row, column;
        std::string text;
        LineEnd end;
        int row_after, column_after;
    };
    // "Score-" has six characters, so the column goes from 10 to 16. "ABC" at 38 fills columns 38
    // to 40 and leaves the column at 41, a wrap still pending. "ABCD" would need column 41, so it
    // starts at row 6, column 1 and ends at column 5. Of the 41 characters on row 25, the last
    // wraps to column 1 of the same row and leaves the column at 2.
    const Case cases[] = {
        {5, 10, "Score-", LineEnd::Keep, 5, 16},
        {5, 10, "Score-", LineEnd::NewLine, 6, 1},
        {5, 10, "", LineEnd::NewLine, 6, 1},
        {5, 38, "ABC", LineEnd::Keep, 5, 41},      // waits past the last column
        {5, 38, "ABC", LineEnd::NewLine, 6, 1},    // one line end, not two
        {5, 38, "ABCD", LineEnd::Keep, 6, 5},      // does not fit: starts on the next row
        {25, 1, "GAME", LineEnd::NewLine, 25, 1},  // the screen never scrolls
        {25, 1, std::string(41, 'x'), LineEnd::Keep, 25, 2},  // nor does a wrap on the last row
    };
    for (const auto& c : cases) {
        Video video = graphics_screen();
        video.set_text_position(c.row, c.column);
        video.print_text(c.text, c.end);
        EXPECT_EQ(video.text_row(), c.row_after) << c.text << " at " << c.row << "," << c.column;
        EXPECT_EQ(video.get_text_column(), c.column_after)
            << c.text << " at " << c.row << "," << c.column;
    }
}

TEST(GraphicsText, AStringThatDoesNotFitStartsOnTheNextRow) {
    Video video = graphics_screen();
    video.set_text_position(3, 36);
    video.print_text("Level");  // five characters fit exactly in columns 36-40
    EXPECT_EQ(row_text(video, 3, 36, 5), "Level");
    video.print_text("X");  // the pending wrap: column 1 of row 4
    EXPECT_EQ(character_at(video, 4, 1), 'X');

    // From column 37 only four cells are left for five characters. The whole word moves to row 8,
    // and the four cells it could not use stay blank.
    video.set_text_position(7, 37);
    video.print_text("Bonus");
    EXPECT_EQ(row_text(video, 7, 37, 4), "    ");
    EXPECT_EQ(row_text(video, 8, 1, 5), "Bonus");
}

TEST(GraphicsText, ALongStringFromColumnOneWrapsCharacterByCharacter) {
    Video video = graphics_screen();
    video.set_text_position(2, 1);
    // At 42 characters no row could hold it, so it is not moved but written from where it stands:
    // 40 on row 2 and two on row 3, which leaves the column at 3.
    const std::string text = std::string(40, 'a') + "bc";
    video.print_text(text);
    EXPECT_EQ(row_text(video, 2, 1, 40), std::string(40, 'a'));
    EXPECT_EQ(row_text(video, 3, 1, 2), "bc");
    EXPECT_EQ(video.get_text_column(), 3);
}

TEST(GraphicsText, PositionArgumentsLeftOutKeepTheirValue) {
    Video video = graphics_screen();
    video.set_text_position(15, 12);
    video.print_text(" #");
    // The two printed characters moved the column from 12 to 14. With both positions left out the
    // call changes the cursor's visibility alone.
    video.set_text_position(std::nullopt, std::nullopt, Cursor::Shown);
    EXPECT_TRUE(video.cursor_visible());
    EXPECT_EQ(video.text_row(), 15);
    EXPECT_EQ(video.get_text_column(), 14);
    video.set_text_position(std::nullopt, 3);
    EXPECT_EQ(video.text_row(), 15);
    video.set_text_position(20, std::nullopt, Cursor::Hidden);
    EXPECT_EQ(video.get_text_column(), 3);
    EXPECT_FALSE(video.cursor_visible());
}

TEST(GraphicsText, NumbersAndFormatsGoWhereTheCursorIs) {
    Video video = graphics_screen();
    // "Score:" takes columns 14 to 19 and " 250 " takes 20 to 24, so the next column is 25. The
    // blank after the colon belongs to the number, not to the text.
    video.set_text_position(14, 14);
    video.print_text("Score:");
    video.print_number(250);
    EXPECT_EQ(row_text(video, 14, 14, 11), "Score: 250 ");
    EXPECT_EQ(video.get_text_column(), 25);

    video.set_text_position(12, 14);
    video.print_formatted("    ####    ", {1700}, LineEnd::NewLine);
    EXPECT_EQ(row_text(video, 12, 14, 12), "    1700    ");
    EXPECT_EQ(video.text_row(), 13);

    // A number moves as a whole, just like a string. Seven characters do not fit in four columns,
    // and as row 25 is the last, the print starts again at its column 1.
    video.set_text_position(25, 37);  // " 12345 " does not fit in columns 37-40
    video.print_number(12345);
    EXPECT_EQ(row_text(video, 25, 1, 7), " 12345 ");
}

// --- number formats ---

TEST(FormatNumber, BlankOrMinusDigitsAndATrailingBlank) {
    // A value that is not negative has a blank in the place of the sign, and a fraction has no 0
    // before its point. Seven digits are still written out, as in 9999999, while 1e7 needs an
    // eighth and changes to an exponent.
    const std::pair<float, const char*> cases[] = {
        {250, " 250 "},    {0, " 0 "},         {1, " 1 "},
        {-5, "-5 "},       {10001, " 10001 "}, {9999999, " 9999999 "},
        {0.5F, " .5 "},    {-0.25F, "-.25 "},  {1.5F, " 1.5 "},
        {1e7F, " 1E+07 "},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_number(value), text) << value;
}

TEST(FormatUsing, FieldsOfTheTemplate) {
    struct Case {
        const char* format;
        std::vector<FormatValue> values;
        const char* text;
    };
    // Each # is one place, so 100 in "####" becomes " 100" between the four blanks on each side.
    // The minus sign takes a place too: -12 fits "###", but -123 does not and is printed in full
    // after a %. Halves round away from zero, 2.5 to 3 and -2.5 to -3. A text field counts both
    // backslashes, so with eight blanks between them it is ten wide: "KIB" is padded and "Moppler
    // Kib!" is cut to "Moppler Ki".
    const Case cases[] = {
        {"    ####    ", {100}, "     100    "},
        {"    ####    ", {0}, "       0    "},
        {"    ####    ", {9999}, "    9999    "},
        {"    ####    ", {12345}, "    %12345    "},
        {"###", {-12}, "-12"},
        {"###", {-123}, "%-123"},
        {"##", {2.5F}, " 3"},
        {"##", {-2.5F}, "-3"},
        {"##", {2.4F}, " 2"},
        {"\\        \\ - #######", {"KIB", 2000}, "KIB        -    2000"},
        {"\\        \\ - #######", {"Moppler Kib!", 10000}, "Moppler Ki -   10000"},
        {"\\        \\ - #######", {"", 0}, "           -       0"},
        {"\\\\", {"ABC"}, "AB"},  // the narrowest text field: two characters
        {"Score: #### pts", {42}, "Score:   42 pts"},
        {"a\\b", {}, "a\\b"},  // a backslash that opens no field is copied
        {"", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(format_using(c.format, c.values), c.text) << c.format;
}

TEST(FormatUsing, ValuesThatDoNotMatchTheFieldsAreFaults) {
    struct Case {
        const char* format;
        std::vector<FormatValue> values;
        const char* message;
    };
    // Fields and values must agree in number and in kind: a field left without a value and a value
    // left without a field both fault.
    const Case cases[] = {
        {"## ##", {1}, "no value"},
        {"##", {1, 2}, "more values"},
        {"##", {"text"}, "text for a number field"},
        {"\\ \\", {3}, "a number for a text field"},
    };
    for (const auto& c : cases) {
        // The exception is caught by hand because its message is checked too. An exception of
        // another type is not caught here and fails the test through gtest.
        try {
            format_using(c.format, c.values);
            ADD_FAILURE() << c.format << " did not fault";
        } catch (const MachineFault& fault) {
            EXPECT_THAT(fault.what(), HasSubstr(c.message)) << c.format;
            // The fault names print_formatted and quotes the template, even though format_using is
            // called directly here.
            EXPECT_THAT(fault.what(), HasSubstr(std::string("print_formatted(\"") + c.format));
        }
    }
}

// --- text mode and its pages ---

Video text_screen(int active, int visible) {
    // Prints and clears go to the active page, while the visible page is the one rendered. Giving
    // two different numbers lets a screen be composed unseen.
    Video video;
    video.set_screen_mode(ScreenMode::Text, active, visible);
    return video;
}

TEST(TextMode, WritesGoToTheActivePageOnly) {
    Video video = text_screen(0, 1);
    video.clear_screen();
    video.set_text_position(1, 1);
    video.print_text(" MOPPLER", LineEnd::NewLine);
    video.print_text("line two");
    EXPECT_EQ(page_text(video, 0, 1, 1, 8), " MOPPLER");
    EXPECT_EQ(page_text(video, 0, 2, 1, 8), "line two");
    EXPECT_EQ(page_text(video, 1, 1, 1, 8), "        ");
}

TEST(TextMode, WritingTheHiddenPageLeavesTheShownScreenAlone) {
    Video video = text_screen(0, 1);
    std::vector<std::uint8_t> shown_before;
    video.render_rgb(shown_before);
    // The counter is read before the writes, so its staying the same shows that work on a hidden
    // page is not reported as a change of the picture.
    const auto generation = video.generation();
    video.set_text_position(3, 1);
    video.print_text("composed where the player cannot see it");
    // Clearing also brings the cursor home: the text before it began on row 3, yet "again" is
    // later found at row 1, column 1.
    video.clear_screen();
    video.print_text("again");
    EXPECT_EQ(video.generation(), generation);
    std::vector<std::uint8_t> shown_after;
    video.render_rgb(shown_after);
    EXPECT_EQ(shown_after, shown_before);

    // Page 0 becomes the visible one without leaving text mode. Its contents must survive, and the
    // counter must rise because the shown picture is now another page.
    video.set_screen_mode(ScreenMode::Text, 0, 0);  // shows the page, contents kept
    EXPECT_GT(video.generation(), generation);
    EXPECT_EQ(page_text(video, 0, 1, 1, 5), "again");
}

TEST(TextMode, EightyColumnsAndThePendingWrap) {
    Video video = text_screen(0, 0);
    video.set_text_position(24, 1);
    // One blank and 78 more characters fill columns 1 to 79, so the cursor stands at 80 with that
    // cell untouched. The "x" then fills column 80 and leaves the column at 81 with the row still
    // 24; setting a new position cancels that pending wrap.
    video.print_text(" " + std::string(78, '\xC4'));
    EXPECT_EQ(video.get_text_column(), 80);
    EXPECT_EQ(page_text(video, 0, 24, 80, 1), " ") << "column 80 stays empty";
    video.print_text("x");
    EXPECT_EQ(video.get_text_column(), 81);
    EXPECT_EQ(video.text_row(), 24);
    video.set_text_position(25, 26);
    video.print_text("Press any key to Continue...");
    EXPECT_EQ(page_text(video, 0, 25, 26, 28), "Press any key to Continue...");
    EXPECT_EQ(page_text(video, 0, 24, 2, 1), "\xC4") << "nothing scrolled";
}

TEST(TextMode, EnteringTheModeClearsEveryPageAndClearScreenOnlyTheActiveOne) {
    Video video = text_screen(2, 2);
    video.set_text_position(1, 1);
    video.print_text("two");
    // This call changes the active page from 2 to 3 within text mode, so the text on page 2 is
    // kept. Going through graphics mode below makes the next call a fresh entry into text mode,
    // and that clears it.
    video.set_screen_mode(ScreenMode::Text, 3, 2);
    video.print_text("three");
    video.clear_screen();  // clears page 3
    EXPECT_EQ(page_text(video, 2, 1, 1, 3), "two");
    EXPECT_EQ(page_text(video, 3, 1, 1, 5), "     ");

    video.set_screen_mode(ScreenMode::Graphics);
    video.set_screen_mode(ScreenMode::Text);
    EXPECT_EQ(page_text(video, 2, 1, 1, 3), "   ");
}

TEST(TextMode, ShownAsGreyGlyphsOnBlack) {
    Video video = text_screen(0, 0);
    // Column 80 of row 2 is the cell whose top left pixel is (632, 8), so the test also shows that
    // the last column is rendered in full.
    video.set_text_position(2, 80);
    video.print_text("A");
    EXPECT_EQ(video.shown_width(), 640);
    EXPECT_EQ(video.shown_height(), 200);
    std::vector<std::uint8_t> rgb;
    video.render_rgb(rgb);
    // An ASSERT, because the loop below indexes into this buffer and must not run if it is too
    // small.
    ASSERT_EQ(rgb.size(), 640U * 200U * 3U);
    const Glyph& a = glyph('A');
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Three bytes per pixel, row after row. The cell's first pixel is (8 * 640 + 632) * 3
            // = 17256.
            const std::size_t at = ((8 + y) * 640 + 632 + x) * 3;
            const std::uint8_t want = (a[y] & (0x80 >> x)) ? 0xAA : 0x00;
            EXPECT_EQ(rgb[at], want);
            EXPECT_EQ(rgb[at + 1], want);
            EXPECT_EQ(rgb[at + 2], want);
        }
    }
}

// --- colours ---

TEST(Colours, StandardBackgroundsAndTheForegroundSet) {
    // Bits 1, 2 and 4 add 0xAA of blue, green and red, and bit 8 adds 0x55 to all three: 12 is 8 +
    // 4 and gives 0xFF5555. Colour 6 is the exception, with its green halved to 0xAA5500.
    const std::uint32_t backgrounds[] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int colour = 0; colour < 16; ++colour) {
        Video video = graphics_screen();
        // Pixel x of the top row gets colour x, and pixel 0 is left at colour 0. Setting the
        // background must change how pixel 0 is shown and leave the other three alone.
        video.set_pixel(1, 0, 1);
        video.set_pixel(2, 0, 2);
        video.set_pixel(3, 0, 3);
        video.set_background_colour(colour);
        std::vector<std::uint8_t> rgb;
        video.render_rgb(rgb);
        ASSERT_EQ(rgb.size(), 320U * 200U * 3U);
        const auto rgb_at = [&](int x) {
            // Packs red, green and blue into one number, so the bytes FF 55 FF compare as 0xFF55FF
            // and can be checked against the table.
            return (std::uint32_t{rgb[x * 3]} << 16) | (std::uint32_t{rgb[x * 3 + 1]} << 8) |
                   rgb[x * 3 + 2];
        };
        EXPECT_EQ(rgb_at(0), backgrounds[colour]) << colour;
        EXPECT_EQ(rgb_at(1), 0x55FFFFU);
        EXPECT_EQ(rgb_at(2), 0xFF55FFU);
        EXPECT_EQ(rgb_at(3), 0xFFFFFFU);
    }
}

TEST(Colours, HoldingTheBackgroundBlackHidesTheFlashButKeepsTheColour) {
    Video video = graphics_screen();
    video.set_hold_background_black(true);
    // Read after the hold is set, so that the comparison below covers the colour change alone.
    const auto generation = video.generation();
    video.set_background_colour(12);
    EXPECT_EQ(video.background_colour(), 12);
    EXPECT_EQ(video.generation(), generation) << "nothing shown changed";
    std::vector<std::uint8_t> rgb;
    video.render_rgb(rgb);
    EXPECT_EQ((std::vector<std::uint8_t>{rgb[0], rgb[1], rgb[2]}),
              (std::vector<std::uint8_t>{0, 0, 0}));

    // Releasing the hold brings out the colour set meanwhile, 12, with no second call to set it.
    // The picture changes at this moment, so the counter has to rise here.
    video.set_hold_background_black(false);
    EXPECT_GT(video.generation(), generation);
    video.render_rgb(rgb);
    EXPECT_EQ((std::vector<std::uint8_t>{rgb[0], rgb[1], rgb[2]}),
              (std::vector<std::uint8_t>{0xFF, 0x55, 0x55}));
}

// --- what the hosts watch ---

TEST(Generation, EveryDrawingCallChangesIt) {
    const Image dot = image_from_art({"#"});
    const std::pair<const char*, std::function<void(Video&)>> calls[] = {
        {"set_pixel", [](Video& v) { v.set_pixel(1, 1); }},
        {"draw_line", [](Video& v) { v.draw_line(0, 0, 5, 5); }},
        {"draw_box", [](Video& v) { v.draw_box(0, 0, 5, 5); }},
        {"fill_box", [](Video& v) { v.fill_box(0, 0, 5, 5); }},
        {"put_image", [&](Video& v) { v.put_image(3, 3, dot); }},
        {"run_draw_string", [](Video& v) { v.run_draw_string("C3R4"); }},
        {"print_text", [](Video& v) { v.print_text("Hi"); }},
        {"print_number", [](Video& v) { v.print_number(5); }},
        {"print_formatted", [](Video& v) { v.print_formatted("##", {5}); }},
        {"clear_screen", [](Video& v) { v.clear_screen(); }},
        {"set_background_colour", [](Video& v) { v.set_background_colour(1); }},
        {"set_screen_mode", [](Video& v) { v.set_screen_mode(ScreenMode::Graphics); }},
        {"showing the cursor", [](Video& v) { v.set_cursor_visible(true); }},
    };
    // Each call starts from a fresh graphics screen. Some change no pixel, such as clearing a
    // blank screen or setting the mode it is already in, and they must still raise the counter. By
    // how much it rises is left open.
    for (const auto& [name, call] : calls) {
        Video video = graphics_screen();
        const auto before = video.generation();
        call(video);
        EXPECT_GT(video.generation(), before) << name;
    }
}

TEST(Generation, AShownCursorThatMovesChangesIt) {
    Video video = graphics_screen();
    video.set_text_position(15, 20, Cursor::Shown);
    const auto before = video.generation();
    // Nothing is printed between the two readings, so a higher counter can come only from this
    // call, which moves the cursor one column.
    video.set_text_position(15, 21);
    EXPECT_GT(video.generation(), before);
}

// --- faults ---

TEST(Faults, CallsOutsideTheirRangeNameTheCallAndItsArguments) {
    const Image sprite = image_from_art(std::vector<std::string>(12, "#######"));
    // For an image of 7x12, x 318 would end at column 324 and y 189 at row 200, each past the
    // edge; an image of no size is refused as well. Arguments left out appear in the message with
    // the value in force: draw_line shows its colour 3, and set_text_position(0, ...) shows column
    // 1, where a fresh cursor stands. Graphics mode accepts no page 1, and text mode no page 4.
    const std::pair<std::function<void(Video&)>, const char*> cases[] = {
        {[&](Video& v) { v.put_image(318, 5, sprite); },
         "put_image(318, 5): image 7x12 does not fit on the screen"},
        {[&](Video& v) { v.put_image(-1, 5, sprite); }, "put_image(-1, 5)"},
        {[&](Video& v) { v.put_image(100, 189, sprite); }, "put_image(100, 189)"},
        {[](Video& v) { v.put_image(0, 0, Image{}); }, "put_image(0, 0)"},
        {[](Video& v) { (void)v.capture_image(315, 190, 320, 199); },
         "capture_image(315, 190, 320, 199)"},
        {[](Video& v) { v.set_pixel(1, 2, 4); }, "set_pixel(1, 2, 4)"},
        {[](Video& v) { v.draw_line(1, 2, 3, 4, -1); }, "draw_line(1, 2, 3, 4, -1)"},
        {[](Video& v) { v.draw_box(1, 2, 3, 4, 5); }, "draw_box(1, 2, 3, 4, 5)"},
        {[](Video& v) { v.fill_box(1, 2, 3, 4, 9); }, "fill_box(1, 2, 3, 4, 9)"},
        {[](Video& v) { v.draw_line(0, 0, 40000, 0); }, "draw_line(0, 0, 40000, 0, 3)"},
        {[](Video& v) { v.set_background_colour(16); }, "set_background_colour(16)"},
        {[](Video& v) { v.set_text_position(26, 1); }, "set_text_position(26, 1)"},
        {[](Video& v) { v.set_text_position(1, 41); }, "set_text_position(1, 41)"},
        {[](Video& v) { v.set_text_position(0, std::nullopt); }, "set_text_position(0, 1)"},
        {[](Video& v) { v.run_draw_string("C3R1C4"); }, "run_draw_string(\"C3R1C4\")"},
        {[](Video& v) { v.run_draw_string("R1Q2"); }, "unknown command 'Q'"},
        {[](Video& v) { v.run_draw_string("R99999"); }, "count too large"},
        {[](Video& v) { v.set_screen_mode(ScreenMode::Graphics, 1, 0); },
         "set_screen_mode(graphics, 1, 0)"},
        {[](Video& v) { v.set_screen_mode(ScreenMode::Text, 0, 4); },
         "set_screen_mode(text, 0, 4)"},
    };
    for (const auto& [call, message] : cases) {
        Video video = graphics_screen();
        try {
            call(video);
            // Reached when the call returns normally. Without it a missing fault would pass
            // unnoticed, since the message is checked in the catch block alone.
            ADD_FAILURE() << message << ": no fault";
        } catch (const MachineFault& fault) {
            EXPECT_THAT(fault.what(), HasSubstr(message));
        }
    }
}

TEST(Faults, DrawingNeedsTheGraphicsMode) {
    // Reading a pixel is included: in text mode it faults, unlike a read off the screen in
    // graphics mode, which returns -1.
    const std::function<void(Video&)> calls[] = {
        [](Video& v) { v.set_pixel(1, 1); },
        [](Video& v) { (void)v.read_pixel(1, 1); },
        [](Video& v) { v.draw_line(0, 0, 1, 1); },
        [](Video& v) { v.put_image(0, 0, image_from_art({"#"})); },
        [](Video& v) { v.run_draw_string("R1"); },
    };
    for (const auto& call : calls) {
        Video video = text_screen(0, 0);
        EXPECT_THROW(call(video), MachineFault);
    }
    Video video = text_screen(0, 0);
    // The column limit follows the mode. Column 80 is accepted here and 81 faults, while in
    // graphics mode the limit is 40.
    EXPECT_THROW(video.set_text_position(1, 81), MachineFault);
    EXPECT_NO_THROW(video.set_text_position(25, 80));
}

TEST(Faults, AFaultedPutLeavesTheScreenAsItWas) {
    Video video = graphics_screen();
    // The line runs through the part of the screen that a clipped put would cover, columns 315 to
    // 319 and rows 190 to 199, so there is scenery to damage.
    video.draw_line(300, 190, 319, 199);
    const auto before = video.pixels();
    // The image would end at column 321 and row 201. The fit must be checked before the first
    // pixel is written, or a partly drawn image would remain after the fault.
    EXPECT_THROW(video.put_image(315, 190, image_from_art(std::vector<std::string>(12, "#######"))),
                 MachineFault);
    EXPECT_EQ(video.pixels(), before);
}

}  // namespace
}  // namespace kib
