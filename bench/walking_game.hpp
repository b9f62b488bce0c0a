// The walking game the headless benchmarks play: a new game in keyboard control, room 1,
// level 1; each of the three men walks Right and Left in turn every 100 ticks until his
// oxygen runs out; game after game.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_state.hpp"

namespace kib {

inline constexpr int walking_ticks_per_turn = 100;
inline constexpr int walking_men_per_game = 3;
inline constexpr std::uint64_t walking_ticks_per_game =
    walking_men_per_game * static_cast<std::uint64_t>(oxygen_supply_ticks);

// The script of a run of games: the start-up prompt, keyboard control and level 1 from the
// title, then every game's turns, a new game from the menu the last one ends at.
inline std::string walking_game_script(int games) {
    std::string script = "now key Space\non=title key C\nnow key P\non=level-prompt key 1\n";
    for (int game = 0; game < games; ++game) {
        if (game > 0) script += "on=menu key P\non=level-prompt key 1\n";
        const std::uint64_t first_tick = game * walking_ticks_per_game + 1;
        for (std::uint64_t turn = 0; turn * walking_ticks_per_turn < walking_ticks_per_game;
             ++turn) {
            script += "tick=" + std::to_string(first_tick + turn * walking_ticks_per_turn) +
                      (turn % 2 == 0 ? " key Right\n" : " key Left\n");
        }
    }
    return script + "on=menu quit\n";
}

}  // namespace kib
