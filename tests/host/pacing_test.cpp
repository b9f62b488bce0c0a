// The virtual clock kept to the wall clock: speed, pauses and stalls.
#include "host/pacing.hpp"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(Pacing, RunsTheGameClockSpeedTimesAsFastFromTheAnchor) {
    struct Case {
        double speed;
        Micros virtual_time;
        Micros due;
    };
    const Case cases[] = {
        {1, 1'033'333, 5'033'333},  // one tick after the anchor: one tick of wall time
        {2, 1'033'333, 5'016'666},  // twice as fast: half the wall time
        {0.5, 1'033'333, 5'066'666},
        {64, 1'640'000, 5'010'000},
    };
    for (const Case& c : cases) {
        Pacing pacing(c.speed);
        pacing.start(5'000'000, 1'000'000);
        EXPECT_EQ(pacing.due_at(c.virtual_time), c.due) << "speed " << c.speed;
        EXPECT_NEAR(pacing.virtual_at(c.due), static_cast<double>(c.virtual_time), c.speed)
            << "speed " << c.speed;
    }
}

TEST(Pacing, ASpeedThatIsNoSpeedRunsAtOne) {
    Pacing pacing(0);
    pacing.start(0, 0);
    EXPECT_EQ(pacing.due_at(33'333), 33'333);
}

TEST(Pacing, APauseHoldsTheGameClockAndTheGameCarriesOnWhereItWas) {
    Pacing pacing(1);
    pacing.start(0, 0);
    pacing.set_paused(true, 100'000);
    EXPECT_TRUE(pacing.paused());
    pacing.set_paused(true, 400'000);  // already paused: the pause still began at 100 ms
    pacing.set_paused(false, 2'100'000);
    EXPECT_FALSE(pacing.paused());
    // Two seconds paused: virtual 100 ms is now due at wall 2.1 s, not at 100 ms.
    EXPECT_EQ(pacing.due_at(100'000), 2'100'000);
}

TEST(Pacing, OnlyAStallLongerThanTheLimitIsForgiven) {
    struct Case {
        Micros behind;
        Micros due_after;  // where virtual 1 s is due after the check
    };
    const Case cases[] = {
        {Pacing::longest_catch_up_us, 1'000'000},  // at the limit: caught up as it goes
        {Pacing::longest_catch_up_us + 1, 1'000'000 + Pacing::longest_catch_up_us + 1},
    };
    for (const Case& c : cases) {
        Pacing pacing(1);
        pacing.start(0, 0);
        pacing.forgive_stall(1'000'000 + c.behind, 1'000'000);
        EXPECT_EQ(pacing.due_at(1'000'000), c.due_after) << c.behind << " us behind";
    }
}

// A game that waited for a key with nothing else to do goes on from the moment the key
// came, at whatever speed, also when the player paused meanwhile.
TEST(Pacing, WaitingForAKeyIsForgivenLikeAPause) {
    Pacing pacing(2);
    pacing.start(0, 0);
    pacing.carry_on_from(5'000'000, 40'000);
    EXPECT_EQ(pacing.due_at(40'000), 5'000'000);
    EXPECT_EQ(pacing.due_at(60'000), 5'010'000);

    pacing.set_paused(true, 5'100'000);
    pacing.carry_on_from(6'000'000, 41'000);
    pacing.set_paused(false, 6'500'000);
    EXPECT_EQ(pacing.due_at(41'000), 6'500'000) << "the pause counts from the carry-on";
}

}  // namespace
}  // namespace kib
