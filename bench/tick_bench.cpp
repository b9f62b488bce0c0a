// Main ticks per second of room play with three robots charging and firing their beams.
#include <benchmark/benchmark.h>

#include "support/game_fixture.hpp"

namespace kib {
namespace {

// Level 5: the hero stands at the left on a floor of his own; the three robots patrol
// floors of their own on his row, chase him to their left ends and fire beams that
// fall short of him, so play goes on for ever.
struct FiringStage : testing::GameFixture {
    FiringStage() {
        set_level(5);
        s.room_number = 0;  // no room device
        s.control_mode = keyboard_control;
        Video& v = m.video;
        v.clear_screen();
        constexpr int floor_row = 191;
        constexpr int floors[4][2] = {{0, 20}, {100, 140}, {170, 210}, {240, 280}};
        for (const auto& f : floors) v.draw_line(f[0], floor_row, f[1], floor_row, 3);
        s.hero_x = 5;
        s.hero_y = 179;
        s.hero_state = hero::standing;
        v.put_image(5, 179, g.sprites.hero);
        const float robot_x[3] = {120, 190, 260};
        for (int i = 0; i < 3; ++i) {
            s.robot_x[i] = robot_x[i];
            s.robot_y[i] = 179;
            s.robot_direction[i] = 1;
            v.put_image(px(robot_x[i]), 179, g.sprites.robot);
        }
        s.robot_turn = 0;
    }
};

void main_ticks_with_three_robots_firing(benchmark::State& state) {
    FiringStage stage;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (stage.s.oxygen_counter > 2900) stage.s.oxygen_counter = 0;
        const TickStep step = stage.tick();
        benchmark::DoNotOptimize(step);
        if (step.hands_over()) {
            state.SkipWithError("play ended");
            break;
        }
        ++ticks;
    }
    state.SetItemsProcessed(ticks);
    state.counters["beams"] =
        benchmark::Counter(static_cast<double>(stage.host.count(CheckPoint::BeamLine)) / 16.0);
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(main_ticks_with_three_robots_firing);

}  // namespace
}  // namespace kib
