// Fitting the picture into windows: window sizes, the picture's rectangle in each picture
// mode, the integer mode's factors, the sharp maps and scaler, the changed rectangles
// of a frame, and the notices drawn over the picture.
#include "host/scaling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/font.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {

const char* mode_name(PictureMode mode) {
    switch (mode) {
        case PictureMode::sharp:
            return "sharp";
        case PictureMode::integer:
            return "integer";
        case PictureMode::square:
            return "square";
    }
    return "?";
}

struct Fit {
    Size output;
    PictureMode mode;
    Rect expected;
};

void PrintTo(const Fit& f, std::ostream* out) {
    *out << mode_name(f.mode) << " in " << f.output.width << "x" << f.output.height;
}

class PictureRect : public ::testing::TestWithParam<Fit> {};

TEST_P(PictureRect, IsTheModesLargestPictureCentred) {
    const Fit& fit = GetParam();
    EXPECT_EQ(picture_rect(fit.output, fit.mode), fit.expected);
}

INSTANTIATE_TEST_SUITE_P(Outputs, PictureRect,
                         ::testing::Values(
                             // sharp: the largest exact 4:3, whatever the number of pixels per row.
                             Fit{{1920, 1080}, PictureMode::sharp, {240, 0, 1440, 1080}},
                             Fit{{1024, 768}, PictureMode::sharp, {0, 0, 1024, 768}},
                             Fit{{960, 720}, PictureMode::sharp, {0, 0, 960, 720}},
                             Fit{{1000, 700}, PictureMode::sharp, {34, 0, 932, 699}},
                             Fit{{700, 2000}, PictureMode::sharp, {0, 737, 700, 525}},
                             Fit{{100, 75}, PictureMode::sharp, {0, 0, 100, 75}},
                             // integer: whole numbers across and down, the shape nearest 4:3.
                             Fit{{1920, 1080}, PictureMode::integer, {320, 40, 1280, 1000}},
                             Fit{{1600, 1200}, PictureMode::integer, {0, 0, 1600, 1200}},
                             Fit{{960, 720}, PictureMode::integer, {0, 60, 960, 600}},
                             Fit{{3840, 2160}, PictureMode::integer, {640, 80, 2560, 2000}},
                             // Too small for whole numbers: exact 4:3, shrunk.
                             Fit{{300, 200}, PictureMode::integer, {18, 1, 264, 198}},
                             // square: whole numbers of 320x200, then 8:5 shrunk.
                             Fit{{1920, 1080}, PictureMode::square, {160, 40, 1600, 1000}},
                             Fit{{960, 720}, PictureMode::square, {0, 60, 960, 600}},
                             Fit{{959, 720}, PictureMode::square, {159, 160, 640, 400}},
                             Fit{{200, 100}, PictureMode::square, {20, 0, 160, 100}},
                             // High-DPI output of a scale-2 window.
                             Fit{{1280, 960}, PictureMode::sharp, {0, 0, 1280, 960}},
                             // A minimised window.
                             Fit{{0, 0}, PictureMode::sharp, {}},
                             Fit{{0, 0}, PictureMode::integer, {}},
                             Fit{{0, 0}, PictureMode::square, {}}),
                         testing::CaseName{});

struct FactorCase {
    Size output;
    std::optional<Factors> expected;
};

void PrintTo(const FactorCase& c, std::ostream* out) {
    *out << c.output.width << "x" << c.output.height;
}

class IntegerFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(IntegerFactors, FillOneWayWithTheShapeNearestFourByThree) {
    EXPECT_EQ(integer_factors(GetParam().output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, IntegerFactors,
    ::testing::Values(
        // 4x5 is 1280x1000, 4% too tall; 5x5 would be 20% too wide.
        FactorCase{{1920, 1080}, Factors{4, 5}},
        // 5x6 is exact.
        FactorCase{{1600, 1200}, Factors{5, 6}}, FactorCase{{1920, 1200}, Factors{5, 6}},
        // The down factor fills the output, across is chosen for the shape.
        FactorCase{{3840, 2160}, Factors{8, 10}},
        // 3x3 (20% too wide) beats 2x3 (25% too tall).
        FactorCase{{1024, 768}, Factors{3, 3}}, FactorCase{{960, 720}, Factors{3, 3}},
        // 3x4 (11% too tall) beats 4x4 (20% too wide).
        FactorCase{{1280, 960}, Factors{3, 4}},
        // A tall output: across fills it, down is chosen for the shape (2x2 is 20% too
        // wide, 2x3 25% too tall).
        FactorCase{{700, 2000}, Factors{2, 2}}, FactorCase{{320, 200}, Factors{1, 1}},
        // Smaller than 320x200 either way.
        FactorCase{{319, 1000}, std::nullopt}, FactorCase{{1000, 199}, std::nullopt}),
    testing::CaseName{});

struct Space {
    Size space;
    PictureMode mode;
    int expected;
};

void PrintTo(const Space& s, std::ostream* out) {
    *out << mode_name(s.mode) << " on " << s.space.width << "x" << s.space.height;
}

class FittingScale : public ::testing::TestWithParam<Space> {};

TEST_P(FittingScale, IsTheLargestThatFitsAndAtLeastOne) {
    const Space& s = GetParam();
    EXPECT_EQ(fitting_scale(s.space, s.mode), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FittingScale,
                         ::testing::Values(Space{{1280, 1024}, PictureMode::sharp, 4},
                                           Space{{1280, 1024}, PictureMode::square, 4},
                                           Space{{1920, 1016}, PictureMode::sharp, 4},
                                           Space{{1920, 1016}, PictureMode::integer, 4},
                                           Space{{1920, 1016}, PictureMode::square, 5},
                                           Space{{3840, 2160}, PictureMode::sharp, 9},
                                           Space{{640, 480}, PictureMode::sharp, 2},
                                           Space{{200, 100}, PictureMode::sharp, 1}),
                         testing::CaseName{});

// The window at start fills nine tenths of the desktop with the mode's picture: sharp
// and square any size of their shape, integer the whole-number factors that fit, with no
// bars.
TEST(OpeningWindowSize, IsTheLargestPictureOfTheModeInNineTenthsOfTheDesktop) {
    struct Case {
        Size desktop;
        PictureMode mode;
        Size expected;
    };
    const Case cases[] = {
        {{1366, 768}, PictureMode::sharp, {920, 690}},
        {{1366, 734}, PictureMode::sharp, {880, 660}},
        {{1920, 1080}, PictureMode::sharp, {1296, 972}},
        {{1920, 1200}, PictureMode::integer, {1280, 1000}},
        {{1920, 1080}, PictureMode::integer, {960, 800}},
        {{1366, 768}, PictureMode::integer, {960, 600}},
        {{1920, 1080}, PictureMode::square, {1552, 970}},
        // A desktop with no room for more gets the smallest whole picture.
        {{300, 200}, PictureMode::sharp, {320, 240}},
        {{300, 200}, PictureMode::integer, {320, 240}},
        {{0, 0}, PictureMode::square, {320, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opening_window_size(c.desktop, c.mode), c.expected)
            << mode_name(c.mode) << " on " << c.desktop.width << "x" << c.desktop.height;
    }
}

TEST(WindowSize, CorrectsTheAspectToFourByThreeExceptForSquarePixels) {
    EXPECT_EQ(window_size(3, PictureMode::sharp), (Size{960, 720}));
    EXPECT_EQ(window_size(3, PictureMode::integer), (Size{960, 720}));
    EXPECT_EQ(window_size(3, PictureMode::square), (Size{960, 600}));
}

TEST(SharpMap, RepeatsEachSourcePixelByAWholeScale) {
    std::vector<Tap> expected;
    for (int first : {0, 0, 0, 1, 1, 1, 2, 2, 2}) expected.push_back({first, whole_weight});
    EXPECT_EQ(sharp_map(3, 9), expected);
    EXPECT_EQ(sharp_map(4, 4),
              (std::vector<Tap>{
                  {0, whole_weight}, {1, whole_weight}, {2, whole_weight}, {3, whole_weight}}));
}

TEST(SharpMap, BlendsAnEdgeThatFallsInsideADestinationPixelByItsShare) {
    // Two rows over three: the middle one is half of each.
    EXPECT_EQ(sharp_map(2, 3), (std::vector<Tap>{{0, whole_weight}, {0, 128}, {1, whole_weight}}));
    // 200 rows over 1080, 5.4 each: row 0 covers 0 to 5.4, so pixel 5 is 0.4 row 0.
    const auto rows = sharp_map(200, 1080);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(rows[y], (Tap{0, whole_weight})) << y;
    EXPECT_EQ(rows[5], (Tap{0, 102}));   // 0.4 of 256, rounded
    EXPECT_EQ(rows[10], (Tap{1, 205}));  // row 1 ends at 10.8
}

TEST(SharpMap, ShrinksByBlendingTheTwoNearestPixels) {
    // Text mode's 640 columns in a 320-pixel window: each pixel the mean of two columns.
    const auto columns = sharp_map(640, 320);
    ASSERT_EQ(columns.size(), 320u);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(columns[x], (Tap{2 * x, 128})) << x;
    // Never past the last source pixel.
    for (const Tap& tap : sharp_map(640, 500)) EXPECT_LT(tap.last(), 640);
}

struct Stretch {
    int source;
    int destination;
};

void PrintTo(const Stretch& s, std::ostream* out) {
    *out << s.source << " over " << s.destination;
}

class SharpMapCoverage : public ::testing::TestWithParam<Stretch> {};

TEST_P(SharpMapCoverage, GivesEverySourcePixelTheSameShareInOrder) {
    const auto [source, destination] = GetParam();
    const auto taps = sharp_map(source, destination);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(destination));
    // Each source pixel's shares, in 256ths, added over the destination.
    std::vector<int> covered(static_cast<std::size_t>(source));
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const Tap& tap = taps[i];
        ASSERT_GE(tap.first, 0);
        ASSERT_LT(tap.last(), source);
        ASSERT_GT(tap.weight, 0);
        ASSERT_LE(tap.weight, whole_weight);
        if (i > 0) {
            // In order, no source pixel left out.
            EXPECT_GE(tap.first, taps[i - 1].first) << i;
            EXPECT_LE(tap.first, taps[i - 1].last() + 1) << i;
        }
        covered[static_cast<std::size_t>(tap.first)] += tap.weight;
        if (!tap.copies()) covered[static_cast<std::size_t>(tap.first + 1)] += 256 - tap.weight;
    }
    EXPECT_EQ(taps.front().first, 0);
    EXPECT_EQ(taps.back().last(), source - 1);
    // Equally tall rows: each covers destination / source pixels, give or take the
    // rounding of the two edge weights.
    const double share = 256.0 * destination / source;
    for (int s = 0; s < source; ++s) {
        EXPECT_NEAR(covered[static_cast<std::size_t>(s)], share, 1.0) << "source pixel " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Stretches, SharpMapCoverage,
                         ::testing::Values(Stretch{200, 1080}, Stretch{200, 720}, Stretch{200, 768},
                                           Stretch{320, 1440}, Stretch{640, 1440},
                                           Stretch{640, 1024}, Stretch{200, 201},
                                           Stretch{320, 960}),
                         testing::CaseName{});

TEST(PictureScaler, WritesIntoAPitchedDestinationAndLeavesThePaddingAlone) {
    // A 2x2 picture scaled 2x into rows of 5 pixels: the fifth is padding.
    const std::vector<std::uint32_t> source{1, 2, 3, 4};
    std::vector<std::uint32_t> out(5 * 4, 9);
    PictureScaler scaler;
    scaler.set_sizes({2, 2}, {4, 4});
    scaler.scale(source, out.data(), 5 * sizeof(std::uint32_t), {0, 0, 4, 4});
    EXPECT_EQ(out, (std::vector<std::uint32_t>{1, 1, 2, 2, 9,  //
                                               1, 1, 2, 2, 9,  //
                                               3, 3, 4, 4, 9,  //
                                               3, 3, 4, 4, 9}));
}

TEST(PictureScaler, BlendsEachChannelAcrossAndDown) {
    // Black over white in two rows shown in three: the middle row is their mean.
    const std::vector<std::uint32_t> source{0xFF000000, 0xFFFFFFFF};
    std::vector<std::uint32_t> out(3);
    PictureScaler scaler;
    scaler.set_sizes({1, 2}, {1, 3});
    scaler.scale(source, out.data(), sizeof(std::uint32_t), {0, 0, 1, 3});
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF}));
    // Red beside blue, across: the channels do not run into each other.
    const std::vector<std::uint32_t> side_by_side{0xFFFF0000, 0xFF0000FF};
    scaler.set_sizes({2, 1}, {3, 1});
    scaler.scale(side_by_side, out.data(), 3 * sizeof(std::uint32_t), {0, 0, 3, 1});
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF7F007F, 0xFF0000FF}));
}

TEST(PictureScaler, FollowsANewSize) {
    const std::vector<std::uint32_t> source{1, 2, 3, 4, 5, 6};  // 3x2
    PictureScaler scaler;
    scaler.set_sizes({3, 2}, {6, 4});
    std::vector<std::uint32_t> big(24);
    scaler.scale(source, big.data(), 6 * sizeof(std::uint32_t), {0, 0, 6, 4});
    scaler.set_sizes({3, 2}, {3, 2});
    std::vector<std::uint32_t> same(6);
    scaler.scale(source, same.data(), 3 * sizeof(std::uint32_t), {0, 0, 3, 2});
    EXPECT_EQ(same, source);
    EXPECT_EQ(big[23], 6u);
}

TEST(PictureScaler, DestinationOfAChangedRowTakesInTheEdgesItBlendsInto) {
    PictureScaler scaler;
    scaler.set_sizes({320, 200}, {1440, 1080});
    // Row 1 covers 5.4 to 10.8: pixel rows 5 (blended with row 0) to 10 (with row 2).
    EXPECT_EQ(scaler.destination_of({0, 1, 320, 1}), (Rect{0, 5, 1440, 6}));
    // Column 1 covers 4.5 to 9: pixels 4 (blended with column 0) to 8.
    EXPECT_EQ(scaler.destination_of({1, 0, 1, 1}), (Rect{4, 0, 5, 6}));
    // Clipped to the source; nothing outside it.
    EXPECT_EQ(scaler.destination_of({318, 198, 10, 10}), (Rect{1431, 1069, 9, 11}));
    EXPECT_EQ(scaler.destination_of({320, 0, 5, 5}), (Rect{}));
}

struct Redraw {
    Size source;
    Size destination;
};

void PrintTo(const Redraw& r, std::ostream* out) {
    *out << r.source.width << "x" << r.source.height << " in " << r.destination.width << "x"
         << r.destination.height;
}

class PartialRedraw : public ::testing::TestWithParam<Redraw> {};

// The fault this guards against: a changed pixel whose blended edges reach pixels outside
// the rectangle redrawn, leaving a stale seam in the window.
TEST_P(PartialRedraw, OfTheChangedRectanglesEqualsScalingTheWholeFrame) {
    const auto [source_size, destination_size] = GetParam();
    std::mt19937 random(7);
    const auto pixel_count = static_cast<std::size_t>(source_size.width * source_size.height);
    std::vector<std::uint32_t> before(pixel_count);
    for (auto& p : before) p = 0xFF000000 | (random() & 0xFFFFFF);
    const int pitch_pixels = destination_size.width + 3;
    const int pitch = pitch_pixels * static_cast<int>(sizeof(std::uint32_t));
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(pitch_pixels) *
                                     destination_size.height);
    PictureScaler scaler;
    scaler.set_sizes(source_size, destination_size);
    scaler.scale(before, shown.data(), pitch,
                 {0, 0, destination_size.width, destination_size.height});

    for (int round = 0; round < 20; ++round) {
        // A few sprites' worth of change, an edge pixel among them.
        std::vector<std::uint32_t> after = before;
        for (int sprite = 0; sprite < 3; ++sprite) {
            const int x = static_cast<int>(random() % source_size.width);
            const int y = static_cast<int>(random() % source_size.height);
            for (int dy = 0; dy < 12 && y + dy < source_size.height; ++dy) {
                for (int dx = 0; dx < 7 && x + dx < source_size.width; ++dx) {
                    after[static_cast<std::size_t>((y + dy) * source_size.width + x + dx)] ^=
                        0x00FFFFFF;
                }
            }
        }
        after.back() ^= 0x00123456;
        for (const Rect& changed : changed_rects(before, after, source_size)) {
            scaler.scale(after, shown.data(), pitch, scaler.destination_of(changed));
        }
        std::vector<std::uint32_t> whole(shown.size());
        scaler.scale(after, whole.data(), pitch,
                     {0, 0, destination_size.width, destination_size.height});
        if (shown != whole) {
            const auto at = static_cast<std::size_t>(
                std::mismatch(shown.begin(), shown.end(), whole.begin()).first - shown.begin());
            FAIL() << "round " << round << ": stale at " << at % pitch_pixels << ","
                   << at / pitch_pixels;
        }
        before = after;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PartialRedraw,
                         ::testing::Values(Redraw{{320, 200}, {1440, 1080}},
                                           Redraw{{320, 200}, {960, 720}},
                                           Redraw{{640, 200}, {1440, 1080}},
                                           Redraw{{640, 200}, {500, 375}},
                                           Redraw{{320, 200}, {1280, 1000}}),
                         testing::CaseName{});

// A 40x20 frame of black with the listed pixels white.
std::vector<std::uint32_t> frame_with(std::initializer_list<std::pair<int, int>> white) {
    std::vector<std::uint32_t> frame(40 * 20, 0xFF000000);
    for (const auto& [x, y] : white) frame[static_cast<std::size_t>(y * 40 + x)] = 0xFFFFFFFF;
    return frame;
}

TEST(ChangedRects, AreNoneForEqualFrames) {
    EXPECT_TRUE(changed_rects(frame_with({{3, 4}}), frame_with({{3, 4}}), {40, 20}).empty());
}

TEST(ChangedRects, BoundTheChangesRunByRunAndSplitAcrossWideGaps) {
    const auto before = frame_with({});
    const Size size{40, 20};
    EXPECT_EQ(changed_rects(before, frame_with({{5, 6}}), size), (std::vector<Rect>{{5, 6, 1, 1}}));
    // On the same rows, 30 columns apart: two rectangles; 10 apart: one.
    EXPECT_EQ(changed_rects(before, frame_with({{2, 3}, {32, 4}}), size),
              (std::vector<Rect>{{2, 3, 1, 2}, {32, 3, 1, 2}}));
    EXPECT_EQ(changed_rects(before, frame_with({{2, 3}, {12, 3}}), size),
              (std::vector<Rect>{{2, 3, 11, 1}}));
    // Rows far apart: two rectangles; rows two apart: one.
    EXPECT_EQ(changed_rects(before, frame_with({{2, 0}, {2, 19}}), size),
              (std::vector<Rect>{{2, 0, 1, 1}, {2, 19, 1, 1}}));
    EXPECT_EQ(changed_rects(before, frame_with({{2, 10}, {4, 13}}), size),
              (std::vector<Rect>{{2, 10, 3, 4}}));
    // The last pixel of the frame.
    EXPECT_EQ(changed_rects(before, frame_with({{39, 19}}), size),
              (std::vector<Rect>{{39, 19, 1, 1}}));
}

TEST(ChangedRects, TakeTheGraphicsScreensBytesAlike) {
    std::vector<std::uint8_t> before(40 * 20, 0);
    std::vector<std::uint8_t> after = before;
    after[3 * 40 + 2] = 3;
    after[4 * 40 + 32] = 1;
    EXPECT_EQ(changed_rects(before, after, {40, 20}),
              (std::vector<Rect>{{2, 3, 1, 2}, {32, 3, 1, 2}}));
    EXPECT_TRUE(changed_rects(before, before, {40, 20}).empty());
}

TEST(RectArithmetic, IntersectionIsWhatBothCover) {
    EXPECT_EQ(intersection({0, 0, 10, 10}, {5, 6, 10, 10}), (Rect{5, 6, 5, 4}));
    EXPECT_EQ(intersection({0, 0, 10, 10}, {10, 0, 5, 5}), (Rect{}));
    EXPECT_TRUE(overlaps({0, 0, 10, 10}, {9, 9, 1, 1}));
    EXPECT_FALSE(overlaps({0, 0, 10, 10}, {0, 10, 10, 1}));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

bool inside(const Rect& inner, const Rect& outer) {
    return intersection(inner, outer) == inner;
}

TEST(NoticeLayout, CentresAShortNoticeAboveTheStatusLine) {
    const Size picture{1440, 1080};
    const NoticeLayout notice = notice_layout("paused", picture);
    EXPECT_EQ(notice.lines, (std::vector<std::string>{"paused"}));
    EXPECT_EQ(notice.glyph_scale, 3);
    const Rect& box = notice.box;
    EXPECT_GE(box.width, 6 * 8 * 3);
    EXPECT_GE(box.height, 8 * 3);
    EXPECT_NEAR(box.x + box.width / 2, picture.width / 2, 1);
    // Clear of the rooms' status line (the screen's bottom 16 rows of 200).
    EXPECT_LE(box.bottom(), picture.height * 184 / 200);
    EXPECT_GT(box.bottom(), picture.height * 3 / 4);
}

TEST(NoticeLayout, LettersGrowWithThePictureByWholeNumbers) {
    EXPECT_EQ(notice_layout("x", {320, 240}).glyph_scale, 1);
    EXPECT_EQ(notice_layout("x", {960, 720}).glyph_scale, 2);
    EXPECT_EQ(notice_layout("x", {2560, 1920}).glyph_scale, 5);
}

TEST(NoticeLayout, WrapsLongTextAtBlanksWithinThePicture) {
    const Size picture{320, 240};  // 36 letters a line at scale 1
    const std::string text =
        "cannot save the high-score table to /home/player/HS.DAT: read-only file system";
    const NoticeLayout notice = notice_layout(text, picture);
    ASSERT_GT(notice.lines.size(), 1u);
    EXPECT_EQ(joined(notice.lines), text);
    for (const std::string& line : notice.lines) {
        EXPECT_LE(static_cast<int>(line.size()) * 8, notice.box.width) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
    }
    EXPECT_TRUE(inside(notice.box, {0, 0, picture.width, picture.height}));
}

TEST(NoticeLayout, CutsAWordLongerThanALineAndKeepsAtMostThreeLines) {
    const Size picture{320, 240};
    const NoticeLayout cut = notice_layout(std::string(50, 'x'), picture);
    ASSERT_EQ(cut.lines.size(), 2u);
    EXPECT_EQ(cut.lines[0].size() + cut.lines[1].size(), 50u);
    const NoticeLayout many = notice_layout(std::string(500, 'y'), picture);
    EXPECT_EQ(many.lines.size(), static_cast<std::size_t>(notice_lines));
    EXPECT_TRUE(inside(many.box, {0, 0, picture.width, picture.height}));
}

TEST(NoticeLayout, IsEmptyForNoText) {
    EXPECT_TRUE(notice_layout("", {1440, 1080}).box.empty());
    EXPECT_TRUE(notice_layout("   ", {1440, 1080}).lines.empty());
}

TEST(NoticeLayout, StaysInsideAPictureTooSmallForIt) {
    const Size picture{40, 30};
    const NoticeLayout notice = notice_layout("volume 80", picture);
    EXPECT_TRUE(inside(notice.box, {0, 0, picture.width, picture.height}));
    EXPECT_FALSE(notice.box.empty());
}

TEST(DrawNotice, DrawsTheGlyphsLightOnADarkBoxAndNothingOutsideIt) {
    const Size picture{960, 720};
    constexpr std::uint32_t untouched = 0x12345678;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width * picture.height),
                                      untouched);
    const NoticeLayout notice = notice_layout("H", picture);
    draw_notice(notice, pixels.data(), picture.width * static_cast<int>(sizeof(std::uint32_t)));
    const auto at = [&](int x, int y) {
        return pixels[static_cast<std::size_t>(y * picture.width + x)];
    };
    const Rect& box = notice.box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool in_box = inside({x, y, 1, 1}, box);
            ASSERT_EQ(at(x, y) == untouched, !in_box) << x << "," << y;
        }
    }
    // The one letter's pixels, each a block of glyph_scale x glyph_scale, centred in the
    // box: lit ones light, unlit ones as dark as the box.
    const int scale = notice.glyph_scale;
    const int left = box.x + (box.width - 8 * scale) / 2;
    const int top = box.y + (box.height - 8 * scale) / 2;
    const Glyph& shape = glyph('H');
    const auto brightness = [](std::uint32_t rgb) { return (rgb >> 8) & 0xFF; };
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const std::uint32_t rgb = at(left + column * scale + scale / 2, top + row * scale);
            if (glyph_pixel(shape, row, column)) {
                EXPECT_GE(brightness(rgb), 0xC0u) << row << "," << column;
            } else {
                EXPECT_LE(brightness(rgb), 0x40u) << row << "," << column;
            }
        }
    }
}

}  // namespace
}  // namespace kib
