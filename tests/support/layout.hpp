// A room's layout as the layout reader gives it: the floor flag and its groups of
// platforms, ladders and slides, read item by item up to the room's end.
#pragma once

#include <string>
#include <vector>

#include "model/rooms.hpp"

namespace kib::testing {

struct Platform {
    int x1, y, x2;
    bool operator==(const Platform&) const = default;
};
struct Ladder {
    int x, y1, y2;
    bool operator==(const Ladder&) const = default;
};
struct Slide {
    int x, y, length, direction;
    bool operator==(const Slide&) const = default;
};

struct Layout {
    int floor = 0;
    std::vector<Platform> platforms;
    std::vector<Ladder> ladders;
    std::vector<Slide> slides;
    std::string end;  // the item that ended the room
};

// Reads one room from where the reader stands.
inline Layout read_layout(DataReader& reader) {
    Layout layout;
    auto next = [&reader] { return static_cast<int>(reader.read_number()); };
    layout.floor = next();
    for (;;) {
        const std::string group = reader.read_text();
        if (group != "P" && group != "L" && group != "S") {
            layout.end = group;
            return layout;
        }
        for (int first; (first = next()) != 999;) {
            if (group == "P") {
                const int y = next();
                layout.platforms.push_back({first, y, next()});
            } else if (group == "L") {
                const int y1 = next();
                layout.ladders.push_back({first, y1, next()});
            } else {
                const int y = next();
                const int length = next();
                layout.slides.push_back({first, y, length, next()});
            }
        }
    }
}

// The layout of room 1-5, read from a restarted reader.
inline Layout room_layout(int room) {
    DataReader reader;
    reader.restart_layouts();
    for (int r = 1; r < room; ++r) reader.skip_room();
    return read_layout(reader);
}

}  // namespace kib::testing
