// The robots' patrol, chase, charge and beam, and the contact test, on a stage of
// platforms drawn by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "model/scenery.hpp"
#include "support/game_fixture.hpp"

namespace kib {
namespace {

using testing::GameFixture;

constexpr float robot_row = 100;  // robot y; its feet stand on row 112
constexpr int beam_row = 104;     // robot y + 4
constexpr float elsewhere = 20;   // a hero row no robot is on

std::vector<std::uint8_t> screen_of(const Machine& m) {
    return {m.video.pixels().begin(), m.video.pixels().end()};
}

// A game with robot 1 on a platform of its own; robots 2 and 3 stand on their own
// platform on another row, far from everything.
struct Stage : GameFixture {
    std::vector<std::uint8_t> bare;  // the stage without robots

    Stage(float level, int x1, int x2) {
        set_level(level);
        s.room_number = 0;  // no room device
        draw_platform(m.video, x1, x2, 112);
        draw_platform(m.video, 200, 300, 62);
        bare = screen_of(m);
        place(1, 120, robot_row, 1);
        place(2, 220, 50, -1);
        place(3, 270, 50, 1);
        s.hero_x = 10;
        s.hero_y = elsewhere;
        s.robot_turn = 0;
    }

    void place(int robot, float x, float y, float direction) {
        const int i = robot - 1;
        s.robot_x[i] = x;
        s.robot_y[i] = y;
        s.robot_direction[i] = direction;
        m.video.put_image(px(x), px(y), g.sprites.robot);
    }
    void move_robot_1(float x, float direction) {
        m.video.put_image(px(s.robot_x[0]), px(s.robot_y[0]), g.sprites.robot);
        place(1, x, robot_row, direction);
    }

    // Robot 1's turn, whoever's turn it would be.
    TickStep robot_1_acts() {
        s.robot_turn = 0;
        return robot_action(g);
    }

    // The screen with the robots taken off again equals the bare stage.
    bool only_robots_on_stage() {
        std::vector<std::uint8_t> now;
        for (int i = 0; i < 3; ++i)
            m.video.put_image(px(s.robot_x[i]), px(s.robot_y[i]), g.sprites.robot);
        now = screen_of(m);
        for (int i = 0; i < 3; ++i)
            m.video.put_image(px(s.robot_x[i]), px(s.robot_y[i]), g.sprites.robot);
        return now == bare;
    }
};

struct WalkCase {
    const char* name;
    float level;
    float start_x;
    float start_direction;
    std::optional<float> hero_x;  // on the robot's row; none: on another row
    std::vector<float> xs;        // robot 1's x after each of its turns
};

TEST(Robots, WalkAlongThePlatformAndTurnAtItsEnds) {
    // The platform runs from x 100 to 140: a robot's centre column (x + 3) stays on it.
    const WalkCase cases[] = {
        {"level 1 turns at the right end", 1, 134, 1, {}, {135, 136, 137, 136, 135, 134}},
        {"level 1 turns at the left end", 1, 100, -1, {}, {99, 98, 97, 98, 99, 100}},
        {"level 1 does not chase", 1, 134, -1, 200, {133, 132, 131}},
        {"level 2 chases a hero on its row", 2, 134, -1, 200, {135, 136, 137, 136, 137, 136, 137}},
        {"level 2 stops at the end nearest the hero",
         2,
         102,
         1,
         20,
         {101, 100, 99, 98, 97, 98, 97, 98}},
        {"level 2 patrols when the hero is on another row", 2, 134, -1, {}, {133, 132, 131}},
        {"level 4 steps 2 and overshoots by one", 4, 132, 1, {}, {134, 136, 138, 136, 134}},
        {"level 4 steps 2 to the exact end", 4, 133, 1, {}, {135, 137, 135, 133}},
        {"level 4 overshoots the left end by one", 4, 102, -1, {}, {100, 98, 96, 98, 100}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.level, 100, 140);
        stage.move_robot_1(c.start_x, c.start_direction);
        if (c.hero_x) {
            stage.s.hero_x = *c.hero_x;
            stage.s.hero_y = robot_row;
        }
        std::vector<float> xs;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            ASSERT_EQ(stage.robot_1_acts().go, TickStep::Go::On);
            xs.push_back(stage.s.robot_x[0]);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_TRUE(stage.only_robots_on_stage());
    }
}

TEST(Robots, OnlyMagentaAndWhiteCarryARobot) {
    struct Case {
        int colour;
        float x_after;
    };
    const Case cases[] = {{0, 119}, {1, 119}, {2, 121}, {3, 121}};
    for (const Case& c : cases) {
        Stage stage(1, 100, 140);
        // The row under robot 1's feet, the only one it looks at, in the case's colour.
        stage.m.video.draw_line(100, 112, 140, 112, c.colour);
        stage.robot_1_acts();
        EXPECT_EQ(stage.s.robot_x[0], c.x_after) << "colour " << c.colour;
        EXPECT_EQ(stage.s.robot_direction[0], c.x_after > 120 ? 1 : -1);
    }
}

TEST(Robots, TurnsGoRoundTheThreeRobots) {
    Stage stage(1, 100, 140);
    const float starts[3] = {stage.s.robot_x[0], stage.s.robot_x[1], stage.s.robot_x[2]};
    for (int turn = 1; turn <= 7; ++turn) {
        robot_action(stage.g);
        const int expected_turn = (turn - 1) % 3 + 1;
        EXPECT_EQ(stage.s.robot_turn, expected_turn);
        // Each robot has moved once for each of its turns so far.
        for (int i = 0; i < 3; ++i) {
            const int moves = (turn - i + 2) / 3;
            EXPECT_EQ(std::abs(stage.s.robot_x[i] - starts[i]), static_cast<float>(moves))
                << "after turn " << turn << ", robot " << i + 1;
        }
    }
}

// Finds where in the generator's sequence from `from` the draws go below 0.05 (true) or
// not (false) as the pattern asks; nullopt entries match anything. Returns how many
// draws to skip first.
int draws_before(Random from, const std::vector<std::optional<bool>>& pattern) {
    std::vector<bool> low;
    for (int skipped = 0; skipped < 2'000'000; ++skipped) {
        while (low.size() < static_cast<std::size_t>(skipped) + pattern.size())
            low.push_back(100 * from.random_fraction() < 5);
        bool matches = true;
        for (std::size_t i = 0; i < pattern.size() && matches; ++i)
            matches = !pattern[i] || *pattern[i] == low[skipped + i];
        if (matches) return skipped;
    }
    ADD_FAILURE() << "no such run of draws";
    return 0;
}

// Moves the machine's generator on so that its next draws follow the pattern.
void arrange_draws(Machine& m, const std::vector<std::optional<bool>>& pattern) {
    const int skip = draws_before(m.random, pattern);
    for (int i = 0; i < skip; ++i) m.random_fraction();
}

constexpr std::optional<bool> L = true;   // a draw that starts a charge
constexpr std::optional<bool> H = false;  // a draw that does not
constexpr std::optional<bool> any = std::nullopt;

struct FireCase {
    const char* name;
    float level;
    float hero_x;
    float hero_y_at_fire;
    int beam_from, beam_to;  // the columns the beam covered
    bool caught;
};

TEST(Robots, ChargeFiresOnTheSixthTurnAndTheBeamReachesPerSide) {
    // Robot 1 at x 150; beam range 60 at level 3, 80 at level 5.
    const FireCase cases[] = {
        {"right, just in range", 3, 210, robot_row, 157, 210, true},
        {"right, one pixel too far", 3, 211, robot_row, 157, 210, false},
        {"left, just in range", 3, 83, robot_row, 90, 150, true},
        {"left, one pixel too far", 3, 82, robot_row, 90, 150, false},
        {"level 5 right in range", 5, 230, robot_row, 157, 230, true},
        {"level 5 right too far", 5, 231, robot_row, 157, 230, false},
        {"level 5 left in range", 5, 63, robot_row, 70, 150, true},
        {"level 5 left too far", 5, 62, robot_row, 70, 150, false},
        {"jumped 4 rows above the window", 3, 200, robot_row - 4, 157, 200, false},
        {"3 rows up is still hit", 3, 200, robot_row - 3, 157, 200, true},
        {"5 rows down is still hit", 3, 200, robot_row + 5, 157, 200, true},
        {"fallen 6 rows below the window", 3, 200, robot_row + 6, 157, 200, false},
    };
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.level, 60, 250);
        Machine& m = stage.m;
        stage.move_robot_1(150, 1);
        stage.s.hero_x = c.hero_x;
        stage.s.hero_y = robot_row;
        arrange_draws(m, {L, H, H, H, H, H});

        // Scenery along the beam's row, which the beam's last line blanks.
        m.video.draw_line(0, beam_row, 149, beam_row, 1);
        m.video.draw_line(157, beam_row, 319, beam_row, 1);
        const std::size_t random_before = m.random.draws();

        const float directions[5] = {3, 4, 5, 6, 7};
        for (float direction : directions) {
            const std::size_t beam_lines = stage.host.count(CheckPoint::BeamLine);
            ASSERT_EQ(stage.robot_1_acts().go, TickStep::Go::On);
            EXPECT_EQ(stage.s.robot_direction[0], direction);
            EXPECT_EQ(stage.s.robot_x[0], 150) << "a charging robot stands";
            EXPECT_EQ(stage.host.count(CheckPoint::BeamLine), beam_lines);
        }

        stage.s.hero_y = c.hero_y_at_fire;
        // The beam's middle column at each of its line draws.
        std::vector<int> beam;
        const int middle = (c.beam_from + c.beam_to) / 2;
        stage.host.on_check = [&beam, middle](Machine& machine, CheckPoint where) {
            if (where == CheckPoint::BeamLine)
                beam.push_back(machine.video.read_pixel(middle, beam_row));
        };
        const Micros before = m.clock.now();
        const TickStep fired = stage.robot_1_acts();
        stage.host.on_check = nullptr;

        EXPECT_EQ(fired.hands_over(), c.caught);
        if (c.caught) {
            EXPECT_EQ(fired.screen, Screen::DeathCaught);
        }
        EXPECT_EQ(m.random.draws() - random_before, 6u);
        EXPECT_EQ(beam, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0}));
        EXPECT_EQ(m.clock.now() - before, 16 * timing::beam_line_us);
        if (!c.caught) {
            EXPECT_EQ(stage.s.robot_direction[0], c.hero_x > 150 ? 1 : -1);
        }
        EXPECT_EQ(stage.s.robot_x[0], 150);

        // The row is blank exactly where the beam ran.
        for (int x = 0; x < screen_width; ++x) {
            if (x >= 150 && x <= 156) continue;  // the robot
            const int expected = (x >= c.beam_from && x <= c.beam_to) ? 0 : 1;
            ASSERT_EQ(m.video.read_pixel(x, beam_row), expected) << "column " << x;
        }
        // The robot itself is untouched by a beam to its right; a beam to the left starts
        // on its black first column.
        m.video.draw_line(0, beam_row, 149, beam_row, 0);
        m.video.draw_line(157, beam_row, 319, beam_row, 0);
        EXPECT_TRUE(stage.only_robots_on_stage());
    }
}

TEST(Robots, ARestartedChargeFiresSixTurnsAfterTheRestart) {
    Stage stage(5, 60, 250);
    stage.move_robot_1(150, 1);
    stage.s.hero_x = 10;  // out of range: the beam falls short
    stage.s.hero_y = robot_row;
    arrange_draws(stage.m, {L, H, H, L, H, H, H, H, H});
    const float directions[8] = {3, 4, 5, 3, 4, 5, 6, 7};
    for (float direction : directions) {
        stage.robot_1_acts();
        EXPECT_EQ(stage.s.robot_direction[0], direction);
    }
    EXPECT_EQ(stage.host.count(CheckPoint::BeamLine), 0u);
    EXPECT_EQ(stage.robot_1_acts().go, TickStep::Go::On);
    EXPECT_EQ(stage.host.count(CheckPoint::BeamLine), 16u);
    EXPECT_EQ(stage.s.robot_direction[0], -1);
}

TEST(Robots, TwoRobotsOnTheHerosRowEachFireOnTheirOwnSixthTurn) {
    Stage stage(5, 60, 250);
    stage.move_robot_1(150, 1);
    // Robot 2 joins robot 1's row; robot 3 stays above.
    stage.m.video.put_image(px(stage.s.robot_x[1]), px(stage.s.robot_y[1]), stage.g.sprites.robot);
    stage.place(2, 230, robot_row, -1);
    stage.s.hero_x = 10;  // out of range of both
    stage.s.hero_y = robot_row;
    // Turns go robot 1, 2, 3, 1, 2, 3 ...; each of them draws once.
    arrange_draws(stage.m, {L, L, any, H, H, any, H, H, any, H, H, any, H, H, any, H, H});
    std::vector<int> firing_turns;
    for (int turn = 1; turn <= 17; ++turn) {
        const std::size_t lines = stage.host.count(CheckPoint::BeamLine);
        robot_action(stage.g);
        if (stage.host.count(CheckPoint::BeamLine) > lines) firing_turns.push_back(turn);
    }
    EXPECT_EQ(firing_turns, (std::vector<int>{16, 17}));
}

TEST(Robots, RandomGeneratorIsDrawnOncePerTurnOnlyWhenRobotsFire) {
    struct Case {
        float level;
        bool draws;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {4, false}, {5, true}, {6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        Stage stage(c.level, 60, 250);
        stage.s.hero_y = 50;  // on robots 2 and 3's row
        stage.s.hero_x = 10;
        Random expected = stage.m.random;
        const int turns = 30;
        for (int turn = 0; turn < turns; ++turn) {
            robot_action(stage.g);
            if (c.draws) expected.random_fraction();
        }
        EXPECT_EQ(stage.m.random.draws(), expected.draws());
        EXPECT_EQ(stage.m.random.state(), expected.state());
    }
}

TEST(Robots, LevelSettingsFollowTheLevel) {
    struct Case {
        float level;
        float beam_range, robot_step, robots_fire, robots_chase;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0},  {2, 0, 1, 0, 1},  {3, 60, 1, 1, 0},  {4, 0, 2, 0, 1},
        {5, 80, 2, 1, 1}, {6, 80, 2, 1, 1}, {11, 80, 2, 1, 1},
    };
    for (const Case& c : cases) {
        GameState s;
        s.level = c.level;
        apply_level_settings(s);
        EXPECT_EQ(s.beam_range, c.beam_range) << "level " << c.level;
        EXPECT_EQ(s.robot_step, c.robot_step) << "level " << c.level;
        EXPECT_EQ(s.robots_fire, c.robots_fire) << "level " << c.level;
        EXPECT_EQ(s.robots_chase, c.robots_chase) << "level " << c.level;
    }
}

TEST(Robots, ContactCatchesWithinFourColumnsAndEightRows) {
    struct Case {
        float dx, dy;
        bool caught;
    };
    const Case cases[] = {
        {0, 0, true},   {3, 0, true},  {-3, 0, true}, {4, 0, false},      {-4, 0, false},
        {0, 7, true},   {0, -7, true}, {0, 8, false}, {0, -8, false},     {3, 7, true},
        {-3, -7, true}, {3, 8, false}, {4, 7, false}, {3.5f, 7.5f, true}, {-3.5f, -7.5f, true},
    };
    for (int robot = 0; robot < 3; ++robot) {
        for (const Case& c : cases) {
            GameState s;
            s.robot_x = {300, 300, 300};
            s.robot_y = {20, 20, 20};
            s.robot_x[robot] = 100;
            s.robot_y[robot] = 100;
            s.hero_x = 100 + c.dx;
            s.hero_y = 100 + c.dy;
            EXPECT_EQ(robot_touches_hero(s), c.caught)
                << "robot " << robot + 1 << ", hero at " << c.dx << "," << c.dy;
        }
    }
}

}  // namespace
}  // namespace kib
