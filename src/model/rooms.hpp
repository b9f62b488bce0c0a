// The room catalogue: the per-room tables (hero and robot starts, names, keys) and the
// layout stream of platforms, ladders and slides, all in the game's one data stream.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kib {

// The room numbers, as the game state holds them. A pass through the station runs
// through rooms 1 to 5; the special room is reached only by room 1's secret passage.
namespace room {
inline constexpr float none = 0;       // before a pass's first room; also a code naming no room
inline constexpr float station = 1;    // Station # 1, with the secret passage
inline constexpr float slides = 2;     // The Slides
inline constexpr float elevators = 3;  // The Elevators
inline constexpr float invisible_ladders = 4;  // The Invisible Ladders, with the award
inline constexpr float movers = 5;             // The Movers, whose ladder at x 213 has no foot
inline constexpr float special = 6;            // The Special room!
inline constexpr float last_of_pass = movers;  // after it comes the escape
}  // namespace room

// How many rooms the catalogue holds: rooms 1 to 6.
inline constexpr int room_count = 6;

// One item of the game's data: a number or a short text.
struct DataItem {
    bool is_number = false;
    float number = 0;
    std::string text;
};

// The game's data stream, in the order the program reads it: the seven sprite draw
// strings, the per-room tables, then the room layouts.
const std::vector<DataItem>& game_data();
// Where the layouts begin in the data stream (the first item of room 1's layout).
std::size_t layout_start();

// A forward-only cursor over the data stream.
class DataReader {
  public:
    explicit DataReader(std::size_t position = 0) : at_(position) {}
    float read_number();      // throws MachineFault if the item is text or the data ran out
    std::string read_text();  // a number item is read as its text
    bool at_end() const;
    std::size_t position() const { return at_; }

    // The layout reader's two operations besides reading.
    void restart_layouts() { at_ = layout_start(); }
    void skip_room();  // reads items as text until it has read an "E"

  private:
    std::size_t at_;
};

struct Point {
    float x = 0;
    float y = 0;
};

struct RoomTable {
    Point hero_start;
    std::array<Point, 3> robot_start{};
    std::string name;
    float key_count = 0;
    std::vector<Point> keys;
};

// Rooms 1 to room_count; any other room number looks up an empty table (zeros, no name,
// no keys).
class RoomCatalogue {
  public:
    // Start-up step 8: reads the tables from the data, in the game's order.
    void read_tables(DataReader& data);
    const RoomTable& room(float room_number) const;

  private:
    std::array<RoomTable, room_count + 1> rooms_{};  // index 0 is the empty table
    RoomTable none_{};
};

}  // namespace kib
