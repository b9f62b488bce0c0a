// The trace (one JSON object a line: one for every main tick, one for every change of
// screen) and the state file written when the program ends. Keys are always written in
// the same order, so traces of two runs can be compared line by line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// The numbers of a tick line after its "tick" and "t": the room, the hero's seven, the
// robots' nine, oxygen, keys taken, score, men, level, the secret counter, the movers' three.
inline constexpr std::size_t tick_line_numbers = 26;

// The texts of the numbers of the last tick line, each by its place in the line. Most
// numbers of a tick line are those of the line before; one that is the same, bit for bit,
// takes its text from here instead of being formatted again.
class RememberedNumbers {
  public:
    // Writes value at out as write_number_text does (out has room for longest_number_text
    // characters) and returns the end of it. place is below tick_line_numbers.
    char* write(char* out, std::size_t place, float value);

  private:
    static constexpr std::size_t places = tick_line_numbers;
    static constexpr std::size_t longest = 16;  // longer texts are not kept
    struct Remembered {
        std::uint32_t bits = 0;
        std::uint8_t size = 0;  // 0: nothing kept
        std::array<char, longest> text{};
    };
    std::array<Remembered, places> remembered_{};
};

// The trace of a run as it goes. Lines are formatted into one buffer, used again and again,
// that goes out as one write a block at a time: after every trace_block_ticks tick lines,
// with every screen line and at the end. So a run that is killed keeps every line but
// those of its last block, at most 64 ticks (about two seconds of play), and a write
// that fails throws FileError at once, naming the file.
class TraceWriter {
  public:
    static constexpr int trace_block_ticks = 64;

    TraceWriter(std::ostream& out, std::string file_name);
    // Writes out what the block holds; a failure then is not reported (the run is ending
    // on an error already, or after flush).
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void tick(const GameState& state, TraceTime at);
    void screen(const ScreenChange& change, TraceTime at);
    // Writes out the lines of the block so far.
    void flush();

  private:
    char* room_for(std::size_t bytes);
    void end_line(char* end);

    std::ostream& out_;
    std::string file_name_;
    std::vector<char> block_;
    std::size_t used_ = 0;
    int ticks_in_block_ = 0;
    RememberedNumbers numbers_;
};

}  // namespace kib
