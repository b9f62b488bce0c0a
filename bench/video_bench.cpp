// The framebuffer work of room play: a typical tick (a robot and the hero each erased and
// drawn again with XOR, and the pixel tests around the hero's feet and head) and one beam
// of sixteen line draws.
#include <benchmark/benchmark.h>

#include "platform/video.hpp"

namespace kib {
namespace {

// A room-like screen: a floor, a platform and a ladder, and a 7x12 figure drawn once.
struct Stage {
    Video video;
    Image figure;

    Stage() {
        video.set_screen_mode(ScreenMode::Graphics);
        video.set_pixel(1, 1, 0);
        video.run_draw_string(
            "C0;D11;R1;C3;E2;F2;H2;L1;R2;U1;L2;U1;R2;U1;L2;H1;L1;R6;L3;U1;H1;R2;E1;L4;U1;R4;H1;L2");
        figure = video.capture_image(1, 1, 7, 12);
        video.clear_screen();
        video.draw_line(0, 191, 319, 191);
        video.draw_line(40, 120, 200, 120);
        video.draw_line(41, 121, 199, 121);
        video.set_pixel(150, 121, 2);
        video.run_draw_string("C1R6D3L6U3D3R6D3L6U3D3R6D3L6U3D3");
    }
};

void typical_tick_framebuffer_work(benchmark::State& state) {
    Stage stage;
    Video& video = stage.video;
    int hero_x = 20;
    int robot_x = 200;
    int direction = 1;
    constexpr int hero_y = 179;
    constexpr int robot_y = 179;
    video.put_image(hero_x, hero_y, stage.figure);
    video.put_image(robot_x, robot_y, stage.figure);
    for (auto _ : state) {
        int seen = 0;
        seen += video.read_pixel(hero_x + 3, hero_y + 12);  // floor test
        seen += video.read_pixel(hero_x + 3, hero_y + 11);  // key test
        seen += video.read_pixel(hero_x + 4, hero_y + 11);
        video.put_image(robot_x, robot_y, stage.figure);  // one robot steps
        robot_x += direction;
        seen += video.read_pixel(robot_x + 3, robot_y + 12);
        video.put_image(robot_x, robot_y, stage.figure);
        video.put_image(hero_x, hero_y, stage.figure);  // the hero walks
        hero_x += direction;
        seen += video.read_pixel(hero_x + 3, hero_y + 12);
        seen += video.read_pixel(hero_x + 3, hero_y - 1);
        video.put_image(hero_x, hero_y, stage.figure);
        if (hero_x == 120 || hero_x == 20) direction = -direction;
        benchmark::DoNotOptimize(seen);
    }
    benchmark::ClobberMemory();
}
BENCHMARK(typical_tick_framebuffer_work);

// A robot's beam at the longest range: five times through colours 1, 2, 3, then erased.
void beam_of_sixteen_lines(benchmark::State& state) {
    Stage stage;
    Video& video = stage.video;
    for (auto _ : state) {
        for (int flash = 0; flash < 5; ++flash) {
            for (int colour = 1; colour <= 3; ++colour) video.draw_line(207, 183, 287, 183, colour);
        }
        video.draw_line(207, 183, 287, 183, 0);
        benchmark::DoNotOptimize(video.pixels().data());
    }
    benchmark::ClobberMemory();
}
BENCHMARK(beam_of_sixteen_lines);

}  // namespace
}  // namespace kib
