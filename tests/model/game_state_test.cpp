// Game values become pixel coordinates by rounding to the nearest whole number, halves
// away from zero; whole values stand as they are.
#include "model/game_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kib {
namespace {

TEST(PixelCoordinate, RoundsHalvesAwayFromZero) {
    struct Case {
        float value;
        int pixel;
    };
    const Case cases[] = {
        {0, 0},
        {7, 7},
        {-7, -7},
        {319, 319},
        {2.5f, 3},
        {-2.5f, -3},
        {0.5f, 1},
        {-0.5f, -1},
        {2.4999f, 2},
        {-2.4999f, -2},
        {0.49999997f, 0},
        {1.5f, 2},
        {312.75f, 313},
        {-0.25f, 0},
        {1.0e9f, 1000000000},
        // The ends of the ints: the largest floats below 2^31 either way, and -2^31 itself.
        {2147483520.0f, 2147483520},
        {-2147483520.0f, -2147483520},
        {-2147483648.0f, std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(px(c.value), c.pixel) << c.value;
}

// The fast path against the plain rule: whole values, halves and their neighbours, over
// the screen and far beyond it.
TEST(PixelCoordinate, FastPathGivesThePlainRule) {
    for (int whole = -1000; whole <= 1000; ++whole) {
        for (float offset : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
            const float base = static_cast<float>(whole) + offset;
            for (float value : {std::nextafter(base, -1e9f), base, std::nextafter(base, 1e9f)}) {
                ASSERT_EQ(px(value), px_plain(value)) << value;
            }
        }
    }
    for (float value = 1.0f; value < 2.0e9f; value *= 1.37f) {
        ASSERT_EQ(px(value), px_plain(value)) << value;
        ASSERT_EQ(px(-value), px_plain(-value)) << -value;
    }
}

}  // namespace
}  // namespace kib
