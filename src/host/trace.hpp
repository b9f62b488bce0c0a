// The trace (one JSON object a line: one for every main tick, one for every change of
// screen) and the state file written when the program ends. Keys are always written in
// the same order, so traces of two runs can be compared line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/game_state.hpp"
#include "platform/clock.hpp"
#include "platform/machine.hpp"

namespace kib {

// Where the game stands: the number of the last main tick started and the virtual time.
struct TraceTime {
    std::uint64_t tick = 0;
    Micros now = 0;
};

// A JSON string literal, quotes included. Bytes outside printable ASCII are escaped.
std::string json_string(std::string_view text);

// {"tick":N,"t":MS,"room":R,"hero":{...},"robots":[...],"oxygen":O,...,"movers":[...]}
std::string tick_line(const GameState& state, TraceTime at);
// {"screen":"room","room":3,"tick":N,"t":MS}
std::string screen_line(const ScreenChange& change, TraceTime at);
// The fields of a tick line, then the screen, typed code, sound flag, control mode and
// the high-score table.
std::string state_json(const GameState& state, TraceTime at, std::string_view screen);

}  // namespace kib
