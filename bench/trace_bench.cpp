// The trace alone: the tick lines of a walking game written by the trace writer to a
// stream that throws the bytes away, so the figure is the formatting and nothing else
// (walking_game_traced has the run around it and the writes to /dev/null).
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <vector>

#include "host/runner.hpp"
#include "host/script.hpp"
#include "host/trace.hpp"
#include "model/game.hpp"
#include "platform/machine.hpp"
#include "support/temp_folder.hpp"
#include "walking_game.hpp"

namespace kib {
namespace {

// The game state and the time of a tick line.
struct TickMoment {
    GameState state;
    TraceTime at;
};

// The ticks of one walking game whose time passed, taken at their end, where the trace
// takes them: all but each man's last, which hands over to his death.
std::vector<TickMoment> walking_game_ticks() {
    const testing::TempFolder folder;
    Machine machine;
    Game game(machine);
    game.options.hiscore_path = folder / "HS.DAT";
    RunnerSetup setup;
    setup.script = parse_script(walking_game_script(1), "walking-game.kib");
    setup.headless = true;
    std::vector<TickMoment> ticks;
    setup.waiting_point = [&](Machine& m, CheckPoint where) {
        if (where == CheckPoint::TickEnd) {
            ticks.push_back({game.s, {m.ticks_started(), m.clock.now()}});
        }
    };
    Runner runner(game, std::move(setup));
    runner.run();
    return ticks;
}

class DiscardingStream : public std::ostream {
  public:
    DiscardingStream() : std::ostream(&buffer_) {}

  private:
    struct Buffer : std::streambuf {
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    };
    Buffer buffer_;
};

void walking_game_trace_lines(benchmark::State& state) {
    const std::vector<TickMoment> ticks = walking_game_ticks();
    if (ticks.size() != walking_ticks_per_game - walking_men_per_game) {
        state.SkipWithError("the walking game did not run its ticks");
        return;
    }
    DiscardingStream out;
    for (auto _ : state) {
        TraceWriter writer(out, "the trace");
        for (const TickMoment& tick : ticks) writer.tick(tick.state, tick.at);
    }
    const auto lines = static_cast<double>(state.iterations() * ticks.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(lines));
    state.counters["ns_per_line"] =
        benchmark::Counter(lines * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(walking_game_trace_lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kib
