// Main ticks per second of whole scripted games in the headless host: a kept replay of
// room 1 played to its last key, run from start-up to its end as `kib --headless --play`
// runs it, without and with the trace being written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "headless_run.hpp"
#include "host/script.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

const std::filesystem::path replay =
    std::filesystem::path(KIB_SOURCE_DIR) / "tests/replays/room1-complete.kib";

void play_replay(benchmark::State& state, bool with_trace) {
    const auto events = load_script(replay);
    const testing::TempFolder folder;
    const auto hiscores = folder / "HS.DAT";
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        std::ostringstream trace;
        ticks += run_headless(events, hiscores, with_trace ? &trace : nullptr);
        benchmark::DoNotOptimize(trace);
    }
    state.counters["main_ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}

void scripted_game_headless(benchmark::State& state) {
    play_replay(state, false);
}
void scripted_game_headless_with_trace(benchmark::State& state) {
    play_replay(state, true);
}

BENCHMARK(scripted_game_headless)->Unit(benchmark::kMillisecond);
BENCHMARK(scripted_game_headless_with_trace)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kib
