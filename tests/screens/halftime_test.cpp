// The five halftimes: each actor's course at the steps where it turns, stops or
// vanishes, the pictures at those steps, the end of each, and how long each takes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "screens/screens.hpp"
#include "support/screen_fixture.hpp"

namespace kib::testing {
namespace {

// Plays each halftime on a fresh fixture and compares it with tables of expected positions,
// pictures and scenery. The runner hooks the host's check points and turns them into step numbers;
// the callback then looks up the rows for that halftime and step, and reads the game state or
// captures a piece of the screen. Other tests let a halftime run to its end and look at the final
// pixels, the clock or the exception. Since the hook fires in the middle of the run, the state
// seen is that of the step just done.
constexpr int press_steps = 168;
constexpr int press_step_pause = 15;

// Runs a halftime and calls `after_step` with the number of each step as soon as that
// step is done: halftimes 1-4 wait once after each step; the press's steps each begin
// with a pause of 15 loops, so its step T is done when loop 15 T + 1 begins.
void run_watched(ScreenFixture& f, int number, const std::function<void(int)>& after_step) {
    int waits = 0;
    f.host.on_check = [&](Machine&, CheckPoint where) {
        if (number != 5 && where == CheckPoint::HalftimeStep) after_step(++waits);
        if (number == 5 && where == CheckPoint::Pause) {
            ++waits;
            // For the press, wait 16 is the first after 15 full loops and gives (16 - 1) / 15 =
            // step 1; wait 2521 gives step 168.
            const int step = (waits - 1) / press_step_pause;
            // Wait 1 also divides evenly but would report a step 0, before anything has moved. The
            // upper limit keeps pauses that come after step 168 from being counted as further
            // steps.
            if (waits > 1 && (waits - 1) % press_step_pause == 0 && step <= press_steps)
                after_step(step);
        }
    };
    run_halftime(f.g, number);
    // The hook holds references to the local counter and to the callback, so it must be gone
    // before this function returns and the fixture is used again.
    f.host.on_check = nullptr;
}

// The three robots must stay in a row in this order, because their place after robot1 is used as
// the index into the state's arrays.
enum Actor { hero, robot1, robot2, robot3, mover };

struct PositionCase {
    int halftime;
    int step;
    Actor actor;
    float x, y;
    const char* what;
};

// The rows for one actor fix its speed as well as its place. In halftime 1 Kib goes from x 57 to
// 69 to 81 in steps 7 to 31, one pixel a step, while y rises from 98 to 86 and comes back. The
// robots enter 20 steps apart and turn downwards at x 60, so at step 140 robot 1 has fallen 70
// pixels to 168, robot 2 50 pixels and robot 3 30. A step must lie within the length of its
// halftime, or the row is never looked at.
const PositionCase positions[] = {
    {1, 7, hero, 57, 98, "Kib takes off over the gap"},
    {1, 19, hero, 69, 86, "top of the hop over the gap"},
    {1, 31, hero, 81, 98, "landed beyond the gap"},
    {1, 61, hero, 111, 98, "starts hopping in place"},
    {1, 73, hero, 111, 86, "top of a hop in place"},
    {1, 86, hero, 112, 98, "one pixel on between hops"},
    {1, 140, hero, 114, 94, "mid-hop at the end"},
    {1, 10, robot1, 0, 98, "robot 1 at the left edge"},
    {1, 11, robot1, 1, 98, "robot 1 comes in"},
    {1, 31, robot2, 1, 98, "robot 2 comes in"},
    {1, 51, robot3, 1, 98, "robot 3 comes in"},
    {1, 70, robot1, 60, 98, "robot 1 at the gap"},
    {1, 71, robot1, 60, 99, "robot 1 drops"},
    {1, 90, robot2, 60, 98, "robot 2 at the gap"},
    {1, 110, robot3, 60, 98, "robot 3 at the gap"},
    {1, 140, robot1, 60, 168, "robot 1 fallen"},
    {1, 140, robot2, 60, 148, "robot 2 fallen"},
    {1, 140, robot3, 60, 128, "robot 3 fallen"},

    {2, 40, hero, 157, 138, "Kib at the ladder"},
    {2, 41, hero, 157, 137, "Kib climbs"},
    {2, 80, hero, 157, 98, "Kib on the ledge"},
    {2, 100, hero, 157, 98, "Kib stays on the ledge"},
    {2, 69, robot1, 154, 138, "robot 1 meets robot 2"},
    {2, 69, robot2, 161, 138, "robot 2 meets robot 1"},
    {2, 84, robot1, 154, 138, "robot 1 stopped"},
    {2, 84, robot2, 161, 138, "robot 2 stopped"},

    {3, 40, hero, 80, 98, "Kib at the slide"},
    {3, 41, hero, 81, 99, "Kib slides"},
    {3, 80, hero, 120, 138, "foot of the slide"},
    {3, 81, hero, 121, 138, "Kib walks on"},
    {3, 150, hero, 190, 138, "Kib at the end"},
    {3, 134, robot2, 144, 98, "robot 2 at the platform's end"},
    {3, 135, robot1, 134, 98, "robot 1 stopped"},
    {3, 150, robot1, 134, 98, "robot 1 stays"},
    {3, 150, robot2, 144, 98, "robot 2 stays"},

    {4, 26, mover, 101, 110, "the mover waits"},
    {4, 27, mover, 102, 110, "the mover starts"},
    {4, 27, hero, 107, 98, "Kib six pixels onto the mover"},
    {4, 110, mover, 185, 110, "the mover at the far platform"},
    {4, 110, hero, 190, 98, "Kib carried across"},
    {4, 140, hero, 220, 98, "Kib at the ladder"},
    {4, 180, hero, 220, 138, "Kib at the ladder's foot"},
    {4, 200, hero, 240, 138, "Kib at the end"},
    {4, 200, mover, 185, 110, "the mover stays"},
    {4, 1, robot2, 0.5F, 98, "robot 2 half a pixel on"},
    {4, 146, robot1, 93, 98, "robot 1 stranded"},
    {4, 170, robot2, 85, 98, "robot 2 stranded"},
    {4, 200, robot1, 93, 98, "robot 1 stays"},
    {4, 200, robot2, 85, 98, "robot 2 stays"},

    {5, 55, robot1, 0, 138, "the robot at the left edge"},
    {5, 56, robot1, 1, 138, "the robot comes in"},
    {5, 67, hero, 157, 138, "Kib at the ladder"},
    {5, 117, hero, 157, 88, "Kib at the top"},
    {5, 118, hero, 156, 88, "Kib walks left"},
    {5, 162, hero, 112, 88, "Kib above the press"},
    {5, 168, hero, 112, 88, "Kib stays"},
    {5, 168, robot1, 113, 138, "the robot under the press"},
};

Point position_of(const GameState& s, Actor actor) {
    switch (actor) {
        case hero:
            return {s.hero_x, s.hero_y};
        case mover:
            // The height is filled in here and not read from the state, so for the mover the y
            // column of the table has to be 110.
            return {s.mover_x[0], 110};
        default:
            // Subtracting robot1 turns the actor into an array index: robot3 gives 3 - 1 = 2.
            return {s.robot_x[actor - robot1], s.robot_y[actor - robot1]};
    }
}

TEST(Halftimes, ActorsFollowTheirCourses) {
    for (int number = 1; number <= 5; ++number) {
        ScreenFixture f;
        run_watched(f, number, [&](int step) {
            for (const auto& c : positions) {
                // Rows need no particular order, since the whole table is searched again at each
                // step.
                if (c.halftime != number || c.step != step) continue;
                const Point at = position_of(f.s, c.actor);
                // The comparison is exact, with no tolerance; the half-pixel position 0.5 has an
                // exact float value, so it can be listed like the whole ones.
                EXPECT_EQ(at.x, c.x) << "halftime " << number << " step " << step << ": " << c.what;
                EXPECT_EQ(at.y, c.y) << "halftime " << number << " step " << step << ": " << c.what;
            }
        });
    }
}

TEST(Halftimes, RobotsNeverTakeTheSlide) {
    ScreenFixture f;
    // Kib goes down to y 138 in this halftime, so a robot that followed him would leave row 98 at
    // some step; checking each step also catches one that goes down and comes back.
    run_watched(f, 3, [&](int step) {
        EXPECT_EQ(f.s.robot_y[0], 98) << "step " << step;
        EXPECT_EQ(f.s.robot_y[1], 98) << "step " << step;
    });
}

TEST(Halftimes, MoverGoesOnlyWhenKibIsOnItAndNeverPastTheFarPlatform) {
    ScreenFixture f;
    // This is the mover's x before it starts, so that the first step is not mistaken for a move.
    float last = 101;
    run_watched(f, 4, [&](int step) {
        const float mover_x = f.s.mover_x[0];
        EXPECT_LE(mover_x, 185) << "step " << step;
        if (mover_x != last) {
            // Kib is compared with where the mover stood before this step. At step 27 it goes from
            // 101 to 102 while Kib is at 107, which is just more than 101 + 5.
            EXPECT_GT(f.s.hero_x, last + 5) << "step " << step;
        }
        last = mover_x;
    });
}

Image inverted(const Image& image) {
    Image out = image;
    // Colours run from 0 to 3, so 3 - p swaps 0 with 3 and 1 with 2, the same as XOR with 3.
    for (auto& p : out.pixels) p = static_cast<std::uint8_t>(3 - p);
    return out;
}

enum class Shows { hero, robot, inverted_robot, nothing };

struct PictureCase {
    int halftime;
    int step;
    int x, y;
    Shows shows;
    const char* what;
};

// Each row gives the top left corner of a 7 by 12 box. The rows at x 0.5 and 1.5 show how half
// pixels are drawn: they round up to 1 and 2.
const PictureCase pictures[] = {
    {1, 10, 0, 98, Shows::nothing, "robot 1 at x 0 is not drawn"},
    {1, 11, 1, 98, Shows::robot, "robot 1 drawn at x 1"},
    {1, 140, 60, 168, Shows::robot, "robot 1 below the floor line"},
    {2, 70, 154, 138, Shows::inverted_robot, "robot 1 flashes"},
    {2, 84, 161, 138, Shows::inverted_robot, "robot 2 flashes"},
    {2, 85, 154, 138, Shows::nothing, "robot 1 wiped out"},
    {2, 85, 161, 138, Shows::nothing, "robot 2 wiped out"},
    {2, 85, 157, 98, Shows::hero, "Kib untouched on the ledge"},
    {4, 1, 1, 98, Shows::robot, "robot 2 at x 0.5 drawn at x 1"},
    {4, 3, 2, 98, Shows::robot, "robot 2 at x 1.5 drawn at x 2"},
    {5, 55, 0, 138, Shows::nothing, "the robot is not drawn before it comes in"},
    {5, 56, 1, 138, Shows::robot, "the robot at x 1"},
};

TEST(Halftimes, PicturesAtNamedSteps) {
    for (int number = 1; number <= 5; ++number) {
        ScreenFixture f;
        // The blank has the size of the captured box, because two images are equal only if their
        // width and height match as well as their pixels.
        const Image blank{7, 12, std::vector<std::uint8_t>(7 * 12, 0)};
        run_watched(f, number, [&](int step) {
            for (const auto& c : pictures) {
                if (c.halftime != number || c.step != step) continue;
                const Image want = c.shows == Shows::hero             ? f.g.sprites.hero
                                   : c.shows == Shows::robot          ? f.g.sprites.robot
                                   : c.shows == Shows::inverted_robot ? inverted(f.g.sprites.robot)
                                                                      : blank;
                // Both corners belong to the capture, so x to x + 6 and y to y + 11 make 7 by 12
                // pixels.
                EXPECT_EQ(f.m.video.capture_image(c.x, c.y, c.x + 6, c.y + 11), want)
                    << "halftime " << number << " step " << step << ": " << c.what;
            }
        });
    }
}

TEST(Halftimes, LadderWipeClearsItsWholeBoxAndTheLastStepsChangeNothing) {
    ScreenFixture f;
    std::array<std::uint8_t, screen_width * screen_height> after_wipe{};
    run_watched(f, 2, [&](int step) {
        // The picture is kept one step after the wipe, and this has to come before the early
        // return below, which leaves at each step other than 85.
        if (step == 86) after_wipe = f.m.video.pixels();
        if (step != 85) return;
        // The box spans both robots side by side: 7 columns from x 154 and 7 from x 161 end at
        // 167, and 12 rows from y 138 end at 149.
        for (int y = 138; y <= 149; ++y)
            for (int x = 154; x <= 167; ++x)
                EXPECT_EQ(f.m.video.read_pixel(x, y), 0) << x << "," << y;
    });
    // The run goes on to step 100, so equality here means that steps 87 to 100 left the whole
    // screen as it was.
    EXPECT_EQ(f.m.video.pixels(), after_wipe);
}

TEST(Halftimes, PressWipesTheRobotUnderIt) {
    ScreenFixture f;
    run_halftime(f.g, 5);
    for (int y = 130; y <= 149; ++y) {
        for (int x = 110; x <= 120; ++x) {
            // The robot ended at x 113 and y 138, so it would reach to column 119. Columns 118 and
            // 119 have to be blank above row 149, which shows that it is gone and not merely
            // covered by the rod.
            const bool rod = x >= 113 && x <= 117;
            // Row 149 is colour 3 across the whole width checked; above it just the rod's five
            // columns are.
            const int want = y == 149 || rod ? 3 : 0;
            EXPECT_EQ(f.m.video.read_pixel(x, y), want) << x << "," << y;
        }
    }
    // The press's frame and the floor are untouched.
    EXPECT_EQ(f.m.video.read_pixel(105, 140), 3);
    EXPECT_EQ(f.m.video.read_pixel(125, 140), 3);
    EXPECT_EQ(f.m.video.read_pixel(115, 150), 3);
}

struct SceneryCase {
    int halftime;
    int x, y, colour;
    const char* what;
};

// Points of each halftime's scenery away from where its actors end; the actors are put
// with XOR, so the scenery they passed over is as it was drawn.
const SceneryCase scenery[] = {
    {1, 60, 110, 3, "floor before the gap"},
    {1, 61, 110, 0, "the gap"},
    {1, 83, 110, 0, "the gap"},
    {1, 84, 110, 3, "floor after the gap"},
    {1, 319, 110, 3, "floor, right end"},
    {1, 100, 111, 0, "the floor is a single line"},
    {2, 80, 150, 3, "floor"},
    {2, 80, 151, 0, "floor's second line is shorter"},
    {2, 239, 151, 3, "floor's second line"},
    {2, 140, 110, 3, "ledge"},
    {2, 157, 111, 2, "ladder top"},
    {2, 160, 135, 2, "a rung left standing"},
    {2, 160, 138, 0, "the bottom rung, wiped with the robots"},
    {3, 150, 110, 3, "upper floor, right end"},
    {3, 200, 150, 3, "lower floor, right end"},
    {3, 200, 151, 0, "lower floor's second line is shorter"},
    {3, 86, 111, 2, "slide's top"},
    {3, 100, 131, 2, "slide's first line"},
    {3, 123, 148, 2, "slide's foot"},
    {4, 100, 110, 3, "left platform, right end"},
    {4, 101, 110, 0, "where the mover started"},
    {4, 200, 110, 3, "right platform"},
    {4, 220, 111, 2, "ladder top"},
    {4, 226, 138, 2, "ladder's lowest box"},
    {4, 250, 150, 3, "lower platform"},
    {5, 0, 150, 3, "floor, left end"},
    {5, 319, 150, 3, "floor, right end"},
    {5, 190, 100, 3, "platform, right end"},
    {5, 157, 101, 1, "ladder top"},
    {5, 163, 137, 1, "ladder foot"},
    {5, 105, 102, 2, "press head"},
    {5, 125, 115, 2, "press head"},
    {5, 105, 116, 3, "press frame"},
    {5, 125, 149, 3, "press frame"},
};

TEST(Halftimes, SceneryStaysAfterTheLastStep) {
    for (int number = 1; number <= 5; ++number) {
        ScreenFixture f;
        run_halftime(f.g, number);
        for (const auto& c : scenery) {
            if (c.halftime != number) continue;
            EXPECT_EQ(f.m.video.read_pixel(c.x, c.y), c.colour)
                << "halftime " << number << ": " << c.what;
        }
    }
}

TEST(Halftimes, MoverEndsAgainstTheFarPlatform) {
    ScreenFixture f;
    run_halftime(f.g, 4);
    const Image& mover = f.g.sprites.mover;
    // The far corner is worked out from the sprite's own size, less one because the corner is part
    // of the capture. The match covers the whole sprite, so anything left over it would fail the
    // test.
    EXPECT_EQ(f.m.video.capture_image(185, 110, 185 + mover.width - 1, 110 + mover.height - 1),
              mover);
}

struct DurationCase {
    int halftime;
    Micros length;
};

TEST(Halftimes, StepsTakeTheirTime) {
    const DurationCase cases[] = {
        {1, 140 * timing::halftime_step_us},
        {2, 100 * timing::halftime_step_us},
        {3, 150 * timing::halftime_step_us},
        {4, 200 * timing::halftime_step_us},
        {5, (168 * 15 + 19 * 150 + 500) * timing::pause_iteration_us},
    };
    for (const auto& c : cases) {
        ScreenFixture f;
        // The start is taken after the fixture is built, so time spent in its setup does not
        // count.
        const Micros start = f.m.clock.now();
        run_halftime(f.g, c.halftime);
        // The length must match to the microsecond. For the press it is 2520 + 2850 + 500 = 5870
        // pause loops, so a change to one of its pauses has to be carried into the table.
        EXPECT_EQ(f.m.clock.now() - start, c.length) << "halftime " << c.halftime;
        EXPECT_TRUE(f.host.saw_screen("halftime", std::to_string(c.halftime)));
    }
}

TEST(Halftimes, OnlyFiveExist) {
    // 0 and 6 are the nearest numbers on either side of the valid range.
    for (int number : {0, 6, -1}) {
        ScreenFixture f;
        EXPECT_THROW(run_halftime(f.g, number), std::out_of_range) << number;
    }
}

}  // namespace
}  // namespace kib::testing
