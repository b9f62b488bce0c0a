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

#include "host/recorder.hpp"
#include "model/game_state.hpp"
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

// The fields of the last tick line after its "tick" and "t", as text, from ,"room": to the
// movers' closing bracket. From tick to tick most numbers stay as they were: only those
// that changed, bit for bit, are written again, in their place, and the text after one
// moves only when its length changed.
class TickFieldsText {
  public:
    // The fields of a tick line of state, as tick_line writes them.
    std::string_view update(const GameState& state);

    // Room for the fields at their longest: each number's longest text and each key's
    // store of 32 bytes, whatever its length.
    static constexpr std::size_t room = tick_line_numbers * (longest_number_text + 32) + 64;

  private:
    void write_all(const std::array<float, tick_line_numbers>& numbers);
    void replace(std::size_t place, float value);
    void replace_with_text(std::size_t place, float value);
    // Where the number at place goes, with room for length characters there.
    char* make_room(std::size_t place, std::size_t length);
    // The fields after the number at place moved to where its new text of length
    // characters ends.
    void move_rest(std::size_t place, std::size_t length);

    std::array<char, room> text_{};
    std::size_t size_ = 0;  // 0: nothing written yet
    std::array<std::uint32_t, tick_line_numbers> bits_{};
    std::array<std::size_t, tick_line_numbers> start_{};
    std::array<std::size_t, tick_line_numbers> length_{};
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
    TickFieldsText fields_;
};

}  // namespace kib
