// Main ticks per second of the walking game in the headless host, without and with the
// trace: a new game in keyboard control, room 1, level 1; each of the three men walks
// Right and Left in turn every 100 ticks until his oxygen runs out; game after game,
// played from start-up to the end as `kib --headless --play` plays a script.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_run.hpp"
#include "host/script.hpp"
#include "support/temp_folder.hpp"
#include "walking_game.hpp"

namespace kib {
namespace {

constexpr int games_per_run = 10;

// The trace goes where `--trace /dev/null` sends it, through the same stream and writer.
void play_walking_games(benchmark::State& state, bool with_trace) {
    const auto events = parse_script(walking_game_script(games_per_run), "walking-game.kib");
    const testing::TempFolder folder;
    const auto hiscores = folder / "HS.DAT";
    std::ofstream trace;
    if (with_trace) trace.open("/dev/null", std::ios::binary | std::ios::trunc);
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        const std::uint64_t run = run_headless(events, hiscores, with_trace ? &trace : nullptr);
        if (run != games_per_run * walking_ticks_per_game) {
            state.SkipWithError("the walking game did not run its ticks");
            break;
        }
        ticks += run;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ticks));
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}

void walking_game_headless(benchmark::State& state) {
    play_walking_games(state, false);
}
void walking_game_traced(benchmark::State& state) {
    play_walking_games(state, true);
}

BENCHMARK(walking_game_headless)->Unit(benchmark::kMillisecond);
BENCHMARK(walking_game_traced)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kib
