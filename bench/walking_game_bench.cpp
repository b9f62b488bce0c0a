// Main ticks per second of the walking game in the headless host, without and with the
// trace: a new game in keyboard control, room 1, level 1; each of the three men walks
// Right and Left in turn every 100 ticks until his oxygen runs out; game after game,
// played from start-up to the end as `kib --headless --play` plays a script.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_state.hpp"
#include "headless_run.hpp"
#include "host/script.hpp"
#include "support/progress_fixture.hpp"

namespace kib {
namespace {

constexpr int games_per_run = 10;
constexpr int ticks_per_turn = 100;
constexpr int men_per_game = 3;
constexpr auto ticks_per_man = static_cast<std::uint64_t>(oxygen_supply);
constexpr std::uint64_t ticks_per_game = men_per_game * ticks_per_man;

// The script of a run: the start-up prompt, keyboard control and level 1 from the title,
// then every game's turns, a new game from the menu the last one ends at.
std::string walking_game_script() {
    std::string script = "now key Space\non=title key C\nnow key P\non=level-prompt key 1\n";
    for (int game = 0; game < games_per_run; ++game) {
        if (game > 0) script += "on=menu key P\non=level-prompt key 1\n";
        const std::uint64_t first_tick = game * ticks_per_game + 1;
        for (std::uint64_t turn = 0; turn * ticks_per_turn < ticks_per_game; ++turn) {
            script += "tick=" + std::to_string(first_tick + turn * ticks_per_turn) +
                      (turn % 2 == 0 ? " key Right\n" : " key Left\n");
        }
    }
    return script + "on=menu quit\n";
}

// The trace goes where `--trace /dev/null` sends it, through the same stream and writer.
void play_walking_games(benchmark::State& state, bool with_trace) {
    const auto events = parse_script(walking_game_script(), "walking-game.kib");
    const testing::ScratchFolder folder;
    const auto hiscores = folder / "HS.DAT";
    std::ofstream trace;
    if (with_trace) trace.open("/dev/null", std::ios::binary | std::ios::trunc);
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        const std::uint64_t run = run_headless(events, hiscores, with_trace ? &trace : nullptr);
        if (run != games_per_run * ticks_per_game) {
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
