// Main ticks per second of whole scripted games in the headless host: a kept replay of
// room 1 played to its last key, run from start-up to its end as `kib --headless --play`
// runs it, without and with the trace being written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/game.hpp"
#include "host/runner.hpp"
#include "host/script.hpp"
#include "platform/machine.hpp"

namespace kib {
namespace {

const std::filesystem::path replay =
    std::filesystem::path(KIB_SOURCE_DIR) / "tests/replays/room1-complete.kib";

void play_replay(benchmark::State& state, bool with_trace) {
    const auto events = load_script(replay);
    // A folder of its own for the table: start-up looks through the table's folder for
    // stale temporary files, and a shared one holds whatever else is running there.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kib-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto hiscores = folder / "HS.DAT";
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        Machine machine;
        Game game(machine);
        game.options.hiscore_path = hiscores;
        std::ostringstream trace;
        RunnerSetup setup;
        setup.script = events;
        setup.headless = true;
        if (with_trace) setup.trace = &trace;
        Runner runner(game, std::move(setup));
        runner.run();
        ticks += machine.ticks_started();
        benchmark::DoNotOptimize(trace);
    }
    state.counters["main_ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(folder);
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
