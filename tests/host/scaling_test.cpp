// Fitting the picture into windows: whole-number scales, the 4:3 correction, centring,
// and the nearest-neighbour maps and scaler.
#include "host/scaling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/case_names.hpp"

namespace kib {
namespace {

struct Fit {
    Size output;
    bool aspect;
    Rect expected;
};

void PrintTo(const Fit& f, std::ostream* out) {
    *out << f.output.width << "x" << f.output.height << (f.aspect ? " at 4:3" : " square");
}

class PictureRect : public ::testing::TestWithParam<Fit> {};

TEST_P(PictureRect, UsesTheLargestWholeScaleCentred) {
    const Fit& fit = GetParam();
    EXPECT_EQ(picture_rect(fit.output, fit.aspect), fit.expected)
        << fit.output.width << "x" << fit.output.height << (fit.aspect ? " 4:3" : " square");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureRect,
    ::testing::Values(
        // Exact fits.
        Fit{{320, 240}, true, {0, 0, 320, 240}}, Fit{{960, 720}, true, {0, 0, 960, 720}},
        Fit{{640, 400}, false, {0, 0, 640, 400}},
        // Just short of the next scale.
        Fit{{959, 720}, true, {159, 120, 640, 480}}, Fit{{960, 719}, true, {160, 119, 640, 480}},
        // A wide full screen: the height decides, black borders left and right.
        Fit{{1920, 1080}, true, {320, 60, 1280, 960}},
        Fit{{1920, 1080}, false, {160, 40, 1600, 1000}},
        // A tall window: the width decides.
        Fit{{700, 2000}, true, {30, 760, 640, 480}},
        // High-DPI output of a scale-2 window.
        Fit{{1280, 960}, true, {0, 0, 1280, 960}},
        // Smaller than scale 1: shrunk, keeping the shape.
        Fit{{160, 240}, true, {0, 60, 160, 120}}, Fit{{320, 100}, false, {80, 0, 160, 100}},
        // A minimised window.
        Fit{{0, 0}, true, {0, 0, 0, 0}}),
    testing::CaseName{});

struct Space {
    Size space;
    bool aspect;
    int expected;
};

void PrintTo(const Space& s, std::ostream* out) {
    *out << s.space.width << "x" << s.space.height << (s.aspect ? " at 4:3" : " square");
}

class FittingScale : public ::testing::TestWithParam<Space> {};

TEST_P(FittingScale, IsTheLargestThatFitsAndAtLeastOne) {
    const Space& s = GetParam();
    EXPECT_EQ(fitting_scale(s.space, s.aspect), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FittingScale,
                         ::testing::Values(Space{{1280, 1024}, true, 4},
                                           Space{{1280, 1024}, false, 4},
                                           Space{{1920, 1040}, true, 4},
                                           Space{{1920, 1040}, false, 5},
                                           Space{{3840, 2160}, true, 9}, Space{{640, 480}, true, 2},
                                           Space{{200, 100}, true, 1}),
                         testing::CaseName{});

TEST(PictureSize, CorrectsTheAspectToFourByThree) {
    EXPECT_EQ(picture_size(3, true), (Size{960, 720}));
    EXPECT_EQ(picture_size(3, false), (Size{960, 600}));
}

TEST(NearestMap, RepeatsEachSourcePixelByAWholeScale) {
    EXPECT_EQ(nearest_map(3, 9), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(nearest_map(4, 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(NearestMap, SpreadsTallRowsEvenlyAndCoversEverySourceRow) {
    // 200 rows into 240: every fifth row shown twice, none left out, none out of order.
    const auto rows = nearest_map(200, 240);
    ASSERT_EQ(rows.size(), 240u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 199);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i] - rows[i - 1], 0) << i;
        EXPECT_LE(rows[i] - rows[i - 1], 1) << i;
    }
    for (int source = 0; source < 200; ++source) {
        const auto shown = std::count(rows.begin(), rows.end(), source);
        EXPECT_EQ(shown, source % 5 == 2 ? 2 : 1) << source;
    }
}

TEST(NearestScaler, WritesBlocksIntoAPitchedDestinationAndLeavesThePaddingAlone) {
    // A 2x2 picture scaled 2x into rows of 5 pixels: the fifth is padding.
    const std::vector<std::uint32_t> source{1, 2, 3, 4};
    std::vector<std::uint32_t> out(5 * 4, 9);
    NearestScaler scaler;
    scaler.set_sizes({2, 2}, {4, 4});
    scaler.scale(source, out.data(), 5 * sizeof(std::uint32_t));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{1, 1, 2, 2, 9,  //
                                               1, 1, 2, 2, 9,  //
                                               3, 3, 4, 4, 9,  //
                                               3, 3, 4, 4, 9}));
}

TEST(NearestScaler, FollowsANewSize) {
    const std::vector<std::uint32_t> source{1, 2, 3, 4, 5, 6};  // 3x2
    NearestScaler scaler;
    scaler.set_sizes({3, 2}, {6, 4});
    std::vector<std::uint32_t> big(24);
    scaler.scale(source, big.data(), 6 * sizeof(std::uint32_t));
    scaler.set_sizes({3, 2}, {3, 2});
    std::vector<std::uint32_t> same(6);
    scaler.scale(source, same.data(), 3 * sizeof(std::uint32_t));
    EXPECT_EQ(same, source);
    EXPECT_EQ(big[23], 6u);
}

}  // namespace
}  // namespace kib
