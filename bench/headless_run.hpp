// What the benchmarks of whole games share: one headless run from start-up to its end,
// as `kib --headless --play` runs it, with the high-score table in a folder of its own
// (start-up looks through the table's folder for stale temporary files, and a shared one
// holds whatever else is running there).
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "host/runner.hpp"
#include "host/script.hpp"
#include "model/game.hpp"
#include "platform/machine.hpp"

namespace kib {

// The main ticks the run started.
inline std::uint64_t run_headless(const ScriptEvents& events, const std::filesystem::path& hiscores,
                                  std::ostream* trace) {
    Machine machine;
    Game game(machine);
    game.options.hiscore_path = hiscores;
    RunnerSetup setup;
    setup.script = events;
    setup.headless = true;
    setup.trace = trace;
    Runner runner(game, std::move(setup));
    runner.run();
    return machine.ticks_started();
}

}  // namespace kib
