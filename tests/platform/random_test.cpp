// The random number generator: the same sequence from 5 in every run.
#include "platform/random.hpp"

#include <gtest/gtest.h>

namespace kib {
namespace {

// Every run draws the same numbers: x <- 214013 x + 2531011 mod 2^24 from x = 5.
TEST(RandomTest, DrawsTheSameSequenceFromFive) {
    Random random;
    const float first[] = {3601076 / 16777216.0f, 1414823 / 16777216.0f, 14628558 / 16777216.0f,
                           8499801 / 16777216.0f};
    for (float expected : first) EXPECT_EQ(random.random_fraction(), expected);
    EXPECT_EQ(random.state(), 8499801u);
    EXPECT_EQ(random.draws(), 4u);
}

}  // namespace
}  // namespace kib
