// The per-room tables read at start-up and the layout reader over the room layouts.
#include "model/rooms.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/layout.hpp"

namespace kib {
namespace {

using testing::Layout;
using testing::read_layout;
using testing::room_layout;

struct Start {
    float x, y;
};

struct TableCase {
    int room;
    Start hero;
    Start robots[3];
    const char* name;
    std::vector<Start> keys;
};

std::vector<Start> special_room_keys() {
    std::vector<Start> keys;
    for (float x : {102, 112, 122, 132, 142, 152, 162, 172, 182, 192}) {
        keys.push_back({x, 179});
        keys.push_back({x, 128});
    }
    return keys;
}

// The game's published room tables typed in a second time: a proofreading of the data
// table, where a slip in either copy shows. That the starts and keys stand on the rooms'
// ledges is checked from the game's rules with the rooms drawn (play/room_drawing_test).
const std::vector<TableCase>& table_cases() {
    static const std::vector<TableCase> cases = {
        {1,
         {45, 179},
         {{150, 118}, {230, 73}, {80, 28}},
         "Station # 1",
         {{40, 28}, {256, 28}, {226, 118}, {44, 118}}},
        {2,
         {213, 179},
         {{132, 114}, {65, 16}, {255, 46}},
         "The Slides",
         {{144, 78}, {108, 16}, {34, 47}, {256, 80}, {204, 113}}},
        {3,
         {283, 178},
         {{94, 55}, {120, 97}, {175, 139}},
         "The Elevators",
         {{312, 113}, {302, 84}, {190, 97}, {118, 97}, {14, 139}, {18, 90}, {56, 29}}},
        {4,
         {245, 178},
         {{183, 56}, {117, 97}, {125, 138}},
         "The Invisible Ladders",
         {{86, 176}, {272, 151}, {244, 97}, {14, 97}, {24, 47}, {300, 56}, {268, 18}, {100, 18}}},
        {5,
         {25, 170},
         {{40, 89}, {192, 49}, {290, 162}},
         "The Movers",
         {{200, 151}, {310, 175}, {276, 22}, {50, 49}}},
        {6,
         {20, 179},
         {{150, 179}, {250, 179}, {200, 179}},
         "The Special room!",
         special_room_keys()},
    };
    return cases;
}

// The tables as start-up reads them: after the seven draw strings.
struct ReadTables {
    RoomCatalogue rooms;
    std::size_t position_after = 0;
    ReadTables() {
        DataReader data;
        for (int i = 0; i < 7; ++i) data.read_text();
        rooms.read_tables(data);
        position_after = data.position();
    }
};

TEST(RoomTables, EveryRoomHasItsStartsNameAndKeys) {
    const ReadTables tables;
    for (const TableCase& c : table_cases()) {
        SCOPED_TRACE(::testing::Message() << "room " << c.room);
        const RoomTable& t = tables.rooms.room(static_cast<float>(c.room));
        EXPECT_EQ(t.hero_start.x, c.hero.x);
        EXPECT_EQ(t.hero_start.y, c.hero.y);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.robot_start[i].x, c.robots[i].x) << "robot " << i + 1;
            EXPECT_EQ(t.robot_start[i].y, c.robots[i].y) << "robot " << i + 1;
        }
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.key_count, static_cast<float>(c.keys.size()));
        ASSERT_EQ(t.keys.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(t.keys[i].x, c.keys[i].x) << "key " << i + 1;
            EXPECT_EQ(t.keys[i].y, c.keys[i].y) << "key " << i + 1;
        }
    }
}

TEST(RoomTables, NamesFitLeftOfTheMenLeftIcons) {
    const ReadTables tables;
    for (int room = 1; room <= 6; ++room)
        EXPECT_LE(tables.rooms.room(static_cast<float>(room)).name.size(), 21u) << room;
}

TEST(RoomTables, ARoomNumberOutsideTheRoomsLooksUpNothing) {
    const ReadTables tables;
    for (float room : {0.0f, 7.0f, 9.0f, -1.0f, 2.5f}) {
        SCOPED_TRACE(room);
        const RoomTable& t = tables.rooms.room(room);
        EXPECT_EQ(t.hero_start.x, 0);
        EXPECT_EQ(t.hero_start.y, 0);
        for (const Point& robot : t.robot_start) {
            EXPECT_EQ(robot.x, 0);
            EXPECT_EQ(robot.y, 0);
        }
        EXPECT_EQ(t.name, "");
        EXPECT_EQ(t.key_count, 0);
        EXPECT_TRUE(t.keys.empty());
    }
}

TEST(RoomTables, LayoutsFollowTheTablesInTheData) {
    const ReadTables tables;
    EXPECT_EQ(tables.position_after, layout_start());
    DataReader restarted(3);
    restarted.restart_layouts();
    EXPECT_EQ(restarted.position(), layout_start());
}

struct LayoutCase {
    int room;
    Layout layout;
};

// The game's published room layouts typed in a second time: a proofreading of the data
// table item by item. What the rooms show of them is checked pixel by pixel with the
// rooms drawn (play/room_drawing_test).
// clang-format off
const LayoutCase layout_cases[] = {
    {1, {1,
        // platforms
        {{30,40,108}, {126,40,140}, {158,40,177}, {193,40,213}, {229,40,280}, {54,85,91},
         {108,85,125}, {140,85,158}, {173,85,194}, {210,85,280}, {31,130,97}, {114,130,203},
         {221,130,249}, {62,172,83}, {98,172,150}, {150,180,167}, {165,186,185}},
        // ladders
        {{69,41,72}, {241,86,117}, {69,131,159}},
        {},
        "E"}},
    {2, {1,
        // platforms
        {{31,28,119}, {168,28,262}, {240,58,296}, {0,59,49}, {80,59,119}, {170,58,210},
         {254,92,270}, {130,90,160}, {2,126,50}, {62,126,81}, {96,126,111}, {129,126,163},
         {179,125,196}, {203,125,225}, {240,125,294}, {208,171,218}, {129,155,163}, {96,155,113}},
        // ladders
        {{39,29,46}, {87,29,46}, {195,29,45}, {243,29,45}, {285,59,112}, {7,60,113},
         {101,127,142}, {183,126,178}},
        // slides
        {{211,126,43,0}, {261,126,64,0}, {261,59,31,0}, {185,59,29,-1}, {102,60,28,1}, {31,60,64,0},
         {30,127,62,1}, {101,156,33,0}, {143,127,26,0}, {143,91,33,0}},
        "E"}},
    {3, {1,
        // platforms
        {{2,41,45}, {35,67,54}, {52,41,68}, {66,67,154}, {166,67,254}, {266,67,279},
         {297,67,319}, {302,96,319}, {303,125,319}, {297,151,319}, {12,151,25}, {41,151,54},
         {66,151,154}, {166,151,254}, {266,151,279}, {266,109,279}, {223,109,254}, {166,109,210},
         {114,109,154}, {66,109,101}, {15,102,25}, {0,190,319}, {2,94,15}},
        // ladders
        {{37,42,54}, {5,42,81}, {309,68,83}, {305,126,138}},
        {},
        "E"}},
    {4, {0,
        // platforms
        {{0,30,38}, {52,30,66}, {81,30,178}, {198,30,297}, {0,59,37}, {63,64,79},
         {108,68,265}, {289,68,319}, {9,109,35}, {50,109,220}, {240,109,251}, {270,109,304},
         {272,141,298}, {308,141,319}, {272,163,283}, {159,190,319}, {10,150,180}, {0,188,7},
         {19,188,54}, {65,188,74}, {85,188,94}},
        // ladders
        {{7,31,46}, {141,31,55}, {231,31,55}, {141,69,96}, {95,110,137}, {31,151,175},
         {165,151,177}, {207,110,177}, {285,110,128}},
        {},
        "E"}},
    {5, {0,
        // platforms
        {{65,23,82}, {174,24,190}, {272,34,302}, {278,56,319}, {253,61,264}, {227,61,240},
         {174,61,210}, {9,61,80}, {8,101,80}, {64,139,80}, {42,139,51}, {8,139,23},
         {5,182,35}, {124,171,141}, {156,171,176}, {197,163,220}, {163,133,178}, {196,133,207},
         {207,125,217}, {216,105,225}, {237,105,246}, {237,184,251}, {203,74,216}, {142,81,157},
         {283,96,297}, {305,96,319}, {306,151,319}, {293,160,305}, {270,174,296}, {293,187,319}},
        // ladders
        {{311,97,138}, {291,35,43}, {239,106,171}, {213,164,172}, {169,134,158}, {179,25,48},
         {71,24,48}, {69,102,126}, {21,62,88}, {13,140,169}},
        {},
        "E"}},
};
// clang-format on

TEST(LayoutReader, EveryRoomReadsItsLayoutItemByItem) {
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(::testing::Message() << "room " << c.room);
        const Layout layout = room_layout(c.room);
        EXPECT_EQ(layout.floor, c.layout.floor);
        EXPECT_EQ(layout.platforms, c.layout.platforms);
        EXPECT_EQ(layout.ladders, c.layout.ladders);
        EXPECT_EQ(layout.slides, c.layout.slides);
        EXPECT_EQ(layout.end, "E");
    }
}

TEST(LayoutReader, ReadingOnFromAnEndedRoomGivesTheNextRoom) {
    DataReader reader;
    reader.restart_layouts();
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(::testing::Message() << "room " << c.room);
        const Layout layout = read_layout(reader);
        EXPECT_EQ(layout.platforms, c.layout.platforms);
    }
    // After room 5's "E" the rooms are over.
    EXPECT_TRUE(reader.at_end());
}

TEST(LayoutReader, SkippingStopsRightAfterEachRoomsEnd) {
    for (int skipped = 0; skipped < 5; ++skipped) {
        SCOPED_TRACE(::testing::Message() << "skipped " << skipped);
        DataReader reader;
        reader.restart_layouts();
        for (int r = 0; r < skipped; ++r) reader.skip_room();
        const LayoutCase& next = layout_cases[skipped];
        EXPECT_EQ(reader.read_number(), static_cast<float>(next.layout.floor));
        EXPECT_EQ(reader.read_text(), "P");
        EXPECT_EQ(reader.read_number(), static_cast<float>(next.layout.platforms.front().x1));
    }
}

TEST(LayoutReader, SkippingReadsNumbersAsTextWithoutError) {
    DataReader reader;
    reader.restart_layouts();
    for (int r = 0; r < 5; ++r) EXPECT_NO_THROW(reader.skip_room()) << "room " << r + 1;
    EXPECT_TRUE(reader.at_end());
}

TEST(LayoutReader, RestartGoesBackToRoomOnesLayoutFromAnywhere) {
    DataReader reader;
    reader.restart_layouts();
    reader.skip_room();
    reader.skip_room();
    reader.read_number();
    reader.restart_layouts();
    const Layout layout = read_layout(reader);
    EXPECT_EQ(layout.platforms, layout_cases[0].layout.platforms);
    EXPECT_EQ(layout.ladders, layout_cases[0].layout.ladders);
}

TEST(LayoutReader, ANumberItemReadsAsItsText) {
    struct Case {
        std::size_t skipped_items;  // items of room 2 before the one read
        const char* text;
    };
    // Room 2: floor flag, "P", 18 platforms, 999, "L", 8 ladders, 999, "S", then the
    // slides; the fourth slide slants down to the left.
    const std::size_t first_slide = 1 + 1 + 18 * 3 + 1 + 1 + 8 * 3 + 1 + 1;
    const Case cases[] = {
        {0, "1"},
        {1, "P"},
        {2, "31"},
        {first_slide + 3 * 4 + 3, "-1"},
        {first_slide + 10 * 4, "999"},
        {first_slide + 10 * 4 + 1, "E"},
    };
    for (const Case& c : cases) {
        DataReader reader;
        reader.restart_layouts();
        reader.skip_room();
        for (std::size_t i = 0; i < c.skipped_items; ++i) reader.read_text();
        EXPECT_EQ(reader.read_text(), c.text) << "item " << c.skipped_items;
    }
}

TEST(LayoutReader, ReadingANumberWhereTextStandsOrPastTheEndIsAFault) {
    DataReader text_next;
    text_next.restart_layouts();
    text_next.read_number();  // the floor flag
    EXPECT_THROW(text_next.read_number(), MachineFault);

    DataReader past_end;
    past_end.restart_layouts();
    for (int r = 0; r < 5; ++r) past_end.skip_room();
    EXPECT_THROW(past_end.read_number(), MachineFault);
    EXPECT_THROW(past_end.read_text(), MachineFault);
}

}  // namespace
}  // namespace kib
