// The window's picture work: the whole 320x200 frame scaled sharp into a 960x720 and a
// 1440x1080 picture, the 640x200 text screen into 1440x1080, and a tick of room play
// presented as the window host does it: the frame compared with the one shown, and only
// the parts of the picture that show the two moved sprites scaled again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/scaling.hpp"

namespace kib {
namespace {

constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t cyan = 0xFF55FFFF;

// A room-like frame: floors every 40 rows and a ladder, on black.
std::vector<std::uint32_t> room_frame(Size size) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width * size.height), black);
    for (int y = 31; y < size.height; y += 40) {
        for (int x = 10; x < size.width - 10; ++x) frame[y * size.width + x] = white;
    }
    for (int y = 31; y < 71; ++y) {
        frame[y * size.width + 100] = cyan;
        frame[y * size.width + 106] = cyan;
        if (y % 4 == 0) {
            for (int x = 100; x < 107; ++x) frame[y * size.width + x] = cyan;
        }
    }
    return frame;
}

// A 7x12 figure standing at (x, y), drawn by XOR as the game draws its sprites.
void put_figure(std::vector<std::uint32_t>& frame, int width, int x, int y) {
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 7; ++column) {
            if ((row + column) % 3 != 0) frame[(y + row) * width + x + column] ^= 0x00FFFFFF;
        }
    }
}

struct Picture {
    Size size;
    std::vector<std::uint32_t> pixels;
    int pitch() const { return size.width * static_cast<int>(sizeof(std::uint32_t)); }

    explicit Picture(Size s) : size(s), pixels(static_cast<std::size_t>(s.width * s.height)) {}
};

void whole_frame(benchmark::State& state, Size source, Size destination) {
    const std::vector<std::uint32_t> frame = room_frame(source);
    Picture picture(destination);
    PictureScaler scaler;
    scaler.set_sizes(source, destination);
    for (auto _ : state) {
        scaler.scale(frame, picture.pixels.data(), picture.pitch(),
                     {0, 0, destination.width, destination.height});
        benchmark::DoNotOptimize(picture.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(whole_frame, sharp_960x720, Size{320, 200}, Size{960, 720});
BENCHMARK_CAPTURE(whole_frame, sharp_1440x1080, Size{320, 200}, Size{1440, 1080});
BENCHMARK_CAPTURE(whole_frame, text_sharp_1440x1080, Size{640, 200}, Size{1440, 1080});

// One tick of play: the hero and a robot each step one pixel on floors far apart; the
// frame is compared with the one shown and the changed parts are scaled.
void changed_sprites(benchmark::State& state, Size destination) {
    const Size source{320, 200};
    std::vector<std::uint32_t> shown = room_frame(source);
    std::vector<std::uint32_t> frame = shown;
    Picture picture(destination);
    PictureScaler scaler;
    scaler.set_sizes(source, destination);
    int hero_x = 20;
    int robot_x = 250;
    int step = 1;
    constexpr int hero_y = 139;
    constexpr int robot_y = 59;
    put_figure(frame, source.width, hero_x, hero_y);
    put_figure(frame, source.width, robot_x, robot_y);
    shown = frame;
    // Both figures a step on, in the frame or (after it is shown) in the frame shown.
    const auto step_figures = [&](std::vector<std::uint32_t>& f, int from_hero, int from_robot,
                                  int by) {
        put_figure(f, source.width, from_hero, hero_y);
        put_figure(f, source.width, from_robot, robot_y);
        put_figure(f, source.width, from_hero + by, hero_y);
        put_figure(f, source.width, from_robot - by, robot_y);
    };
    std::size_t rects = 0;
    for (auto _ : state) {
        step_figures(frame, hero_x, robot_x, step);
        for (const Rect& changed : changed_rects(shown, frame, source)) {
            scaler.scale(frame, picture.pixels.data(), picture.pitch(),
                         scaler.destination_of(changed));
            ++rects;
        }
        step_figures(shown, hero_x, robot_x, step);
        hero_x += step;
        robot_x -= step;
        if (hero_x == 120 || hero_x == 20) step = -step;
        benchmark::DoNotOptimize(picture.pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["rects"] =
        benchmark::Counter(static_cast<double>(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(changed_sprites, sharp_960x720, Size{960, 720});
BENCHMARK_CAPTURE(changed_sprites, sharp_1440x1080, Size{1440, 1080});

// The frame compared with the one shown when nothing changed, as at every present that
// only a notice or the cursor asks for.
void unchanged_frame_compare(benchmark::State& state) {
    const Size source{320, 200};
    const std::vector<std::uint32_t> shown = room_frame(source);
    const std::vector<std::uint32_t> frame = shown;
    for (auto _ : state) benchmark::DoNotOptimize(changed_rects(shown, frame, source));
}
BENCHMARK(unchanged_frame_compare);

}  // namespace
}  // namespace kib
