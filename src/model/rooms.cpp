// The game's data: the sprite draw strings, the per-room tables and the room layouts,
// in the one order the program reads them.
#include "model/rooms.hpp"

#include <string>

#include "platform/fault.hpp"

namespace kib {

namespace {

// One item as it is written in the data table: a number or a text. The conversions are
// implicit on purpose, so the table is written as plain numbers and strings.
struct Entry {
    constexpr Entry(int value) : is_number(true), number(value) {}
    constexpr Entry(const char* value) : text(value) {}
    bool is_number = false;
    int number = 0;
    const char* text = "";
};

// clang-format off
constexpr Entry data_table[] = {
    // The sprite draw strings: hero, robot, key, squashed hero, mover, cyan hero, and the
    // men-left icon, which stays a string.
    "C0;D11;R1;C3;E2;F2;H2;L1;R2;U1;L2;U1;R2;U1;L2;H1;L1;R6;L3;U1;H1;R2;E1;L4;U1;R4;H1;L2",
    "C0;D11;R1;C3;R1;U2;R2;D2;R1;L1;U3;R1;L4;U3;L1;R6;L1;D2;U2;L2;U1;H1;R2;L3;U1;R4;D1;L2;D3;"
    "C2;R1;L2;D1;R2",
    "C0;D11;R3;C1;U1;R2;L2;U2;R2;L2;U2;H2;E2;F2;G2",
    "C0;D11;R4;U2;C3;G2;L1;R1;E2;F2;R1;L1;H2;L2;R5;L6;H1;F1;R6;E1;G1;H2;L1;D1;U1;L1;G1",
    "C3;D1;U1;R14;D1",
    "C0;D11;R1;C1;E2;F2;H2;L1;R2;U1;L2;U1;R2;U1;L2;H1;L1;R6;L3;U1;H1;R2;E1;L4;U1;R4;H1;L2",
    "C3;G1;R2;D1;L2;R1;D2;L2;R4;L2;D3;G1;E1;F1",

    // Hero starts (x, y), rooms 1-6.
    45, 179,  213, 179,  283, 178,  245, 178,  25, 170,  20, 179,
    // Robot starts (x, y), rooms 1-6, robots 1-3 on each line.
    150, 118,  230, 73,  80, 28,
    132, 114,  65, 16,  255, 46,
    94, 55,  120, 97,  175, 139,
    183, 56,  117, 97,  125, 138,
    40, 89,  192, 49,  290, 162,
    150, 179,  250, 179,  200, 179,
    // Room names, rooms 1-6.
    "Station # 1", "The Slides", "The Elevators",
    "The Invisible Ladders", "The Movers", "The Special room!",
    // Key counts, rooms 1-6.
    4, 5, 7, 8, 4, 20,
    // Key positions (x, y), rooms 1-6, one room after another.
    40, 28,  256, 28,  226, 118,  44, 118,
    144, 78,  108, 16,  34, 47,  256, 80,  204, 113,
    312, 113,  302, 84,  190, 97,  118, 97,  14, 139,  18, 90,  56, 29,
    86, 176,  272, 151,  244, 97,  14, 97,  24, 47,  300, 56,  268, 18,  100, 18,
    200, 151,  310, 175,  276, 22,  50, 49,
    102, 179,  102, 128,  112, 179,  112, 128,  122, 179,  122, 128,  132, 179,  132, 128,
    142, 179,  142, 128,  152, 179,  152, 128,  162, 179,  162, 128,  172, 179,  172, 128,
    182, 179,  182, 128,  192, 179,  192, 128,

    // Room 1: the floor flag, then its groups, each ended by 999, then "E".
    1,
    "P",  // platforms (x1, y, x2)
    30, 40, 108,   126, 40, 140,   158, 40, 177,   193, 40, 213,   229, 40, 280,
    54, 85, 91,   108, 85, 125,   140, 85, 158,   173, 85, 194,   210, 85, 280,
    31, 130, 97,   114, 130, 203,   221, 130, 249,   62, 172, 83,   98, 172, 150,
    150, 180, 167,   165, 186, 185,
    999,
    "L",  // ladders (x, y1, y2)
    69, 41, 72,   241, 86, 117,   69, 131, 159,
    999,
    "E",

    // Room 2.
    1,
    "P",  // platforms (x1, y, x2)
    31, 28, 119,   168, 28, 262,   240, 58, 296,   0, 59, 49,   80, 59, 119,
    170, 58, 210,   254, 92, 270,   130, 90, 160,   2, 126, 50,   62, 126, 81,
    96, 126, 111,   129, 126, 163,   179, 125, 196,   203, 125, 225,   240, 125, 294,
    208, 171, 218,   129, 155, 163,   96, 155, 113,
    999,
    "L",  // ladders (x, y1, y2)
    39, 29, 46,   87, 29, 46,   195, 29, 45,   243, 29, 45,   285, 59, 112,
    7, 60, 113,   101, 127, 142,   183, 126, 178,
    999,
    "S",  // slides (x, y, length, direction)
    211, 126, 43, 0,   261, 126, 64, 0,   261, 59, 31, 0,   185, 59, 29, -1,
    102, 60, 28, 1,   31, 60, 64, 0,   30, 127, 62, 1,   101, 156, 33, 0,
    143, 127, 26, 0,   143, 91, 33, 0,
    999,
    "E",

    // Room 3.
    1,
    "P",  // platforms (x1, y, x2)
    2, 41, 45,   35, 67, 54,   52, 41, 68,   66, 67, 154,   166, 67, 254,
    266, 67, 279,   297, 67, 319,   302, 96, 319,   303, 125, 319,   297, 151, 319,
    12, 151, 25,   41, 151, 54,   66, 151, 154,   166, 151, 254,   266, 151, 279,
    266, 109, 279,   223, 109, 254,   166, 109, 210,   114, 109, 154,   66, 109, 101,
    15, 102, 25,   0, 190, 319,   2, 94, 15,
    999,
    "L",  // ladders (x, y1, y2)
    37, 42, 54,   5, 42, 81,   309, 68, 83,   305, 126, 138,
    999,
    "E",

    // Room 4.
    0,
    "P",  // platforms (x1, y, x2)
    0, 30, 38,   52, 30, 66,   81, 30, 178,   198, 30, 297,   0, 59, 37,
    63, 64, 79,   108, 68, 265,   289, 68, 319,   9, 109, 35,   50, 109, 220,
    240, 109, 251,   270, 109, 304,   272, 141, 298,   308, 141, 319,   272, 163, 283,
    159, 190, 319,   10, 150, 180,   0, 188, 7,   19, 188, 54,   65, 188, 74,
    85, 188, 94,
    999,
    "L",  // ladders (x, y1, y2)
    7, 31, 46,   141, 31, 55,   231, 31, 55,   141, 69, 96,   95, 110, 137,
    31, 151, 175,   165, 151, 177,   207, 110, 177,   285, 110, 128,
    999,
    "E",

    // Room 5.
    0,
    "P",  // platforms (x1, y, x2)
    65, 23, 82,   174, 24, 190,   272, 34, 302,   278, 56, 319,   253, 61, 264,
    227, 61, 240,   174, 61, 210,   9, 61, 80,   8, 101, 80,   64, 139, 80,
    42, 139, 51,   8, 139, 23,   5, 182, 35,   124, 171, 141,   156, 171, 176,
    197, 163, 220,   163, 133, 178,   196, 133, 207,   207, 125, 217,   216, 105, 225,
    237, 105, 246,   237, 184, 251,   203, 74, 216,   142, 81, 157,   283, 96, 297,
    305, 96, 319,   306, 151, 319,   293, 160, 305,   270, 174, 296,   293, 187, 319,
    999,
    "L",  // ladders (x, y1, y2)
    311, 97, 138,   291, 35, 43,   239, 106, 171,   213, 164, 172,   169, 134, 158,
    179, 25, 48,   71, 24, 48,   69, 102, 126,   21, 62, 88,   13, 140, 169,
    999,
    "E",
};
// clang-format on

// The first item of room 1's layout: after the seven draw strings, 12 hero-start
// numbers, 36 robot-start numbers, six names, six key counts and 2 * 48 key numbers.
constexpr std::size_t first_layout_item = 7 + 12 + 36 + 6 + 6 + 2 * (4 + 5 + 7 + 8 + 4 + 20);
static_assert(data_table[first_layout_item].is_number &&
              data_table[first_layout_item].number == 1 &&
              data_table[first_layout_item + 1].text[0] == 'P');

std::vector<DataItem> make_game_data() {
    std::vector<DataItem> items;
    items.reserve(std::size(data_table));
    for (const Entry& entry : data_table) {
        if (entry.is_number)
            items.push_back({true, static_cast<float>(entry.number), std::to_string(entry.number)});
        else
            items.push_back({false, 0, entry.text});
    }
    return items;
}

const DataItem& item_at(std::size_t position) {
    const auto& data = game_data();
    if (position >= data.size()) throw MachineFault("READ: out of data");
    return data[position];
}

}  // namespace

const std::vector<DataItem>& game_data() {
    static const std::vector<DataItem> items = make_game_data();
    return items;
}

std::size_t layout_start() {
    return first_layout_item;
}

float DataReader::read_number() {
    const DataItem& item = item_at(at_);
    if (!item.is_number)
        throw MachineFault("READ: a number was expected, the data holds \"" + item.text + "\"");
    ++at_;
    return item.number;
}

std::string DataReader::read_text() {
    const DataItem& item = item_at(at_);
    ++at_;
    return item.text;
}

bool DataReader::at_end() const {
    return at_ >= game_data().size();
}

void DataReader::skip_room() {
    while (read_text() != "E") {
    }
}

void RoomCatalogue::read_tables(DataReader& data) {
    auto point = [&data] {
        Point p;
        p.x = data.read_number();
        p.y = data.read_number();
        return p;
    };
    for (int r = 1; r <= room_count; ++r) rooms_[r].hero_start = point();
    for (int r = 1; r <= room_count; ++r)
        for (auto& robot : rooms_[r].robot_start) robot = point();
    for (int r = 1; r <= room_count; ++r) rooms_[r].name = data.read_text();
    for (int r = 1; r <= room_count; ++r) rooms_[r].key_count = data.read_number();
    for (int r = 1; r <= room_count; ++r) {
        rooms_[r].keys.clear();
        for (int i = 1; i <= rooms_[r].key_count; ++i) rooms_[r].keys.push_back(point());
    }
}

const RoomTable& RoomCatalogue::room(float room_number) const {
    for (int r = 1; r <= room_count; ++r)
        if (room_number == static_cast<float>(r)) return rooms_[r];
    return none_;
}

}  // namespace kib
