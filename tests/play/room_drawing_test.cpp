// Rooms 1-5 drawn from their layouts, the status line, and what room entry, room
// restart and a typed room code leave on the screen and in the game state.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/game_fixture.hpp"
#include "support/layout.hpp"

namespace kib {
namespace {

using testing::GameFixture;
using testing::Layout;
using testing::room_layout;

constexpr int scenery_rows = 192;  // rows 192-199 are the status line

// A picture of the screen painted by the test from what a layout says.
struct Picture {
    std::array<std::uint8_t, screen_width * screen_height> pixels{};

    void set(int x, int y, int colour) {
        if (x >= 0 && x < screen_width && y >= 0 && y < screen_height)
            pixels[y * screen_width + x] = static_cast<std::uint8_t>(colour);
    }
    int at(int x, int y) const { return pixels[y * screen_width + x]; }

    // Horizontal, vertical or 45-degree lines only: their pixels are the same for
    // every line-drawing method.
    void line(int x1, int y1, int x2, int y2, int colour) {
        const int dx = x2 - x1, dy = y2 - y1;
        ASSERT_TRUE(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
        const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        for (int i = 0; i <= steps; ++i) set(x1 + i * sx, y1 + i * sy, colour);
    }
    void box(int x1, int y1, int x2, int y2, int colour) {
        line(x1, y1, x2, y1, colour);
        line(x1, y2, x2, y2, colour);
        line(x1, y1, x1, y2, colour);
        line(x2, y1, x2, y2, colour);
    }
};

// A platform is two rows, the lower one pixel shorter at each end.
void paint_platform(Picture& p, const testing::Platform& pl) {
    p.line(pl.x1, pl.y, pl.x2, pl.y, 3);
    p.line(pl.x1 + 1, pl.y + 1, pl.x2 - 1, pl.y + 1, 3);
}

// A ladder: cyan rails at x and x + 6 from y1 down to y1 + 3 * copies, rungs on every
// third row from y1, and one more rung at y2.
void paint_ladder(Picture& p, const testing::Ladder& l) {
    const int copies = (l.y2 - l.y1) / 3 + 1;
    const int foot = l.y1 + 3 * copies;
    p.line(l.x, l.y1, l.x, foot, 1);
    p.line(l.x + 6, l.y1, l.x + 6, foot, 1);
    for (int y = l.y1; y <= foot; y += 3) p.line(l.x, y, l.x + 6, y, 1);
    p.line(l.x, l.y2, l.x + 6, l.y2, 1);
}

// A slide: three magenta lines two columns apart, capped by five pixels at each end.
void paint_slide(Picture& p, const testing::Slide& s) {
    const int foot_x = s.x + s.direction * s.length;
    for (int c = 0; c <= 4; c += 2) p.line(s.x + c, s.y, foot_x + c, s.y + s.length, 2);
    p.line(s.x, s.y, s.x + 4, s.y, 2);
    p.line(foot_x, s.y + s.length, foot_x + 4, s.y + s.length, 2);
}

void paint_mover(Picture& p, int x, int y) {
    p.line(x, y, x + 14, y, 3);
    p.set(x, y + 1, 3);
    p.set(x + 14, y + 1, 3);
}

// Everything but room 5's sloping ramp, in drawing order.
Picture expected_scenery(int room) {
    Picture p;
    if (room == 3)
        for (int x : {52, 152, 252}) p.box(x, 50, x + 16, 189, 2);
    if (room == 5) {
        paint_mover(p, 86, 23);
        paint_mover(p, 136, 96);
        paint_mover(p, 114, 185);
    }
    const Layout layout = room_layout(room);
    if (layout.floor == 1) p.line(0, 191, 319, 191, 3);
    for (const auto& platform : layout.platforms) paint_platform(p, platform);
    for (const auto& ladder : layout.ladders) paint_ladder(p, ladder);
    for (const auto& slide : layout.slides) paint_slide(p, slide);
    return p;
}

// Room 5's ramp: two white lines from (157, 81)-(203, 74), the second one row lower.
struct RampBox {
    static constexpr int x1 = 157, x2 = 203, y1 = 74, y2 = 82;
    static bool contains(int x, int y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The ramp's column: the rows the upper line takes, or -1 when the column does not show
// two white rows y, y + 1 added to what the layout paints.
int ramp_row(const Video& v, const Picture& p, int x) {
    for (int y = RampBox::y1; y < RampBox::y2; ++y) {
        bool matches = true;
        for (int row = RampBox::y1; row <= RampBox::y2 && matches; ++row) {
            const int expected = (row == y || row == y + 1) ? 3 : p.at(x, row);
            matches = v.read_pixel(x, row) == expected;
        }
        if (matches) return y;
    }
    return -1;
}

// Compares the scenery rows of the screen with the picture; room 5's ramp is checked for
// its shape instead of exact pixels, which depend on the line-drawing method.
void expect_scenery(const Video& v, int room) {
    const Picture p = expected_scenery(room);
    int mismatches = 0;
    for (int y = 0; y < scenery_rows; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (room == 5 && RampBox::contains(x, y)) continue;
            if (v.read_pixel(x, y) != p.at(x, y) && ++mismatches <= 10)
                ADD_FAILURE() << "room " << room << " pixel (" << x << ", " << y << ") is "
                              << v.read_pixel(x, y) << ", expected " << p.at(x, y);
        }
    }
    EXPECT_EQ(mismatches, 0) << "room " << room << " pixels differing from the layout";
    if (room != 5) return;
    int previous = RampBox::y2;
    for (int x = RampBox::x1; x <= RampBox::x2; ++x) {
        const int y = ramp_row(v, p, x);
        ASSERT_NE(y, -1) << "ramp column " << x;
        EXPECT_LE(y, previous) << "ramp column " << x << " climbs to the right";
        const double ideal = 81.0 - 7.0 * (x - RampBox::x1) / (RampBox::x2 - RampBox::x1);
        EXPECT_LE(std::abs(y - ideal), 1.0) << "ramp column " << x;
        previous = y;
    }
    EXPECT_EQ(ramp_row(v, p, RampBox::x1), 81);
    EXPECT_EQ(ramp_row(v, p, RampBox::x2), 74);
}

// The room drawn on its own, with the layout reader where a game has it.
void draw_only(GameFixture& f, int room) {
    f.g.layout.restart_layouts();
    for (int r = 1; r < room; ++r) f.g.layout.skip_room();
    f.s.room_number = static_cast<float>(room);
    draw_room(f.g);
}

TEST(RoomDrawing, EveryRoomShowsWhatItsLayoutSays) {
    for (int room = 1; room <= 5; ++room) {
        GameFixture f;
        // Drawing starts by clearing whatever was on the screen.
        f.m.video.fill_box(0, 0, 319, 199, 2);
        draw_only(f, room);
        expect_scenery(f.m.video, room);
        for (int y = scenery_rows; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x)
                ASSERT_EQ(f.m.video.read_pixel(x, y), 0) << "room " << room << " at " << x;
    }
}

TEST(RoomDrawing, DrawingReadsExactlyTheRoomsLayout) {
    for (int room = 1; room <= 5; ++room) {
        GameFixture f;
        draw_only(f, room);
        DataReader reader;
        reader.restart_layouts();
        for (int r = 1; r <= room; ++r) reader.skip_room();
        EXPECT_EQ(f.g.layout.position(), reader.position()) << "room " << room;
    }
}

// The men-left icon's first eight rows (column px - 2 on the left).
constexpr const char* man_icon[8] = {"..#..", ".###.", ".###.", "..#..",
                                     "#####", "..#..", "..#..", "..#.."};

// The cell of a character at column `column` of the text grid, as the screen's font
// draws it on a blank screen.
std::array<int, 64> glyph_cell(char ch) {
    Video v;
    v.set_screen_mode(ScreenMode::Graphics);
    v.clear_screen();
    v.set_text_position(1, 1);
    v.print_text(std::string(1, ch));
    std::array<int, 64> cell{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) cell[r * 8 + c] = v.read_pixel(c, r);
    return cell;
}

std::array<int, 64> screen_cell(const Video& v, int column, int text_row) {
    std::array<int, 64> cell{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            cell[r * 8 + c] = v.read_pixel((column - 1) * 8 + c, (text_row - 1) * 8 + r);
    return cell;
}

struct StatusCase {
    int room;
    float men_left;
    float score;
    int icons;
    const char* text;  // the 40 columns of row 25; columns 22-25 hold the icons
};

void expect_status_line(const Video& v, const StatusCase& c) {
    const std::string text = c.text;
    ASSERT_EQ(text.size(), 40u);
    for (int column = 1; column <= 40; ++column) {
        if (column >= 22 && column <= 25) continue;
        EXPECT_EQ(screen_cell(v, column, 25), glyph_cell(text[column - 1]))
            << "column " << column << " should show '" << text[column - 1] << "'";
    }
    // The icon area, x 168-199: the icons at x 180-184, 186-190 and 192-196.
    for (int y = 192; y < 200; ++y) {
        for (int x = 168; x < 200; ++x) {
            int expected = 0;
            for (int i = 1; i <= c.icons; ++i) {
                const int centre = 176 + 6 * i;
                if (x >= centre - 2 && x <= centre + 2)
                    expected = man_icon[y - 192][x - centre + 2] == '#' ? 3 : 0;
            }
            EXPECT_EQ(v.read_pixel(x, y), expected) << "icon area (" << x << ", " << y << ")";
        }
    }
}

TEST(RoomEntry, StatusLineShowsNameMenLeftAndScore) {
    const StatusCase cases[] = {
        {1, 3, 0, 2, "Station # 1          ....Score- 0       "},
        {2, 1, 250, 0, "The Slides           ....Score- 250     "},
        {3, 2, 1250, 1, "The Elevators        ....Score- 1250    "},
        {4, 4, 98765, 3, "The Invisible Ladders....Score- 98765   "},
        {5, 7, 30, 3, "The Movers           ....Score- 30      "},
        {2, 0, 0, 0, "The Slides           ....Score- 0       "},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "room " << c.room << ", men left " << c.men_left);
        GameFixture f;
        f.s.men_left = c.men_left;
        f.s.score = c.score;
        ASSERT_EQ(f.enter_room(c.room), Screen::Play);
        expect_status_line(f.m.video, c);
    }
}

// Takes the keys, robots and hero off the screen again at their start positions.
void erase_starts(GameFixture& f, int room) {
    Video& v = f.m.video;
    const RoomTable& t = f.g.rooms.room(static_cast<float>(room));
    for (const Point& key : t.keys) v.put_image(px(key.x), px(key.y), f.g.sprites.key);
    for (const Point& robot : t.robot_start)
        v.put_image(px(robot.x), px(robot.y), f.g.sprites.robot);
    v.put_image(px(t.hero_start.x), px(t.hero_start.y), f.g.sprites.hero);
}

TEST(RoomEntry, KeysRobotsAndHeroStandAtTheirStartsOverTheScenery) {
    for (int room = 1; room <= 5; ++room) {
        SCOPED_TRACE(::testing::Message() << "room " << room);
        GameFixture f;
        ASSERT_EQ(f.enter_room(room), Screen::Play);
        erase_starts(f, room);
        expect_scenery(f.m.video, room);
    }
}

// Wherever the tables put them, the hero starts on a ledge (white under his centre
// column, or the floor test would drop him at once), each robot on white or magenta (the
// colours that carry a robot), and each key where a hero standing exactly on it takes
// it, on a ledge too.
TEST(RoomEntry, TheHeroRobotsAndKeysStartOnTheScenery) {
    for (int room = 1; room <= 6; ++room) {
        SCOPED_TRACE(::testing::Message() << "room " << room);
        GameFixture f;
        ASSERT_EQ(f.enter_room(room == 6 ? 1 : room), Screen::Play);
        if (room == 6) {
            ASSERT_EQ(f.enter_special_room(), Screen::Play);
        }
        erase_starts(f, room);
        const RoomTable& t = f.g.rooms.room(static_cast<float>(room));
        EXPECT_EQ(f.pixel(t.hero_start.x + 3, t.hero_start.y + 12), 3) << "the hero";
        for (int i = 0; i < 3; ++i) {
            const Point& robot = t.robot_start[i];
            EXPECT_GE(f.pixel(robot.x + 3, robot.y + 12), 2) << "robot " << i + 1;
        }
        for (const Point& key : t.keys)
            EXPECT_EQ(f.pixel(key.x + 3, key.y + 12), 3) << "the key at " << key.x << "," << key.y;
    }
}

TEST(RoomEntry, EveryRoomStartsWithItsOwnState) {
    for (int room = 1; room <= 5; ++room) {
        SCOPED_TRACE(::testing::Message() << "room " << room);
        GameFixture f;
        GameState& s = f.s;
        // What a previous attempt may have left.
        s.hero_state = hero::climbing;
        s.walk_direction = 1;
        s.vertical_direction = -1;
        s.keys_taken = 3;
        s.oxygen_counter = 1234;
        s.secret_counter = 5;
        s.mover_x = {1, 2, 3};
        s.robot_direction = {5, 6, 7};
        s.robot_turn = 2;
        ASSERT_EQ(f.enter_room(room), Screen::Play);

        const RoomTable& t = f.g.rooms.room(static_cast<float>(room));
        EXPECT_EQ(s.room_number, room);
        EXPECT_EQ(s.hero_x, t.hero_start.x);
        EXPECT_EQ(s.hero_y, t.hero_start.y);
        EXPECT_EQ(s.hero_state, hero::standing);
        EXPECT_EQ(s.walk_direction, 0);
        EXPECT_EQ(s.vertical_direction, 0);
        EXPECT_EQ(s.keys_taken, 0);
        EXPECT_EQ(s.keys_in_room, t.key_count);
        EXPECT_EQ(s.oxygen_counter, 0);
        EXPECT_EQ(s.secret_counter, 0);
        EXPECT_EQ(s.mover_x, (std::array<float, 3>{86, 136, 114}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.robot_x[i], t.robot_start[i].x) << "robot " << i + 1;
            EXPECT_EQ(s.robot_y[i], t.robot_start[i].y) << "robot " << i + 1;
        }
        EXPECT_EQ(s.robot_direction, (std::array<float, 3>{1, -1, 1}));
        EXPECT_EQ(s.robot_turn, 0);
        EXPECT_EQ(f.m.video.text_row(), 1);
        EXPECT_EQ(f.m.video.get_text_column(), 1);
        ASSERT_FALSE(f.host.screens.empty());
        EXPECT_EQ(f.host.screens.back().screen, "room");
        EXPECT_EQ(f.host.screens.back().field, "room");
        EXPECT_EQ(f.host.screens.back().value, std::to_string(room));
    }
}

std::vector<std::uint8_t> screen_of(const GameFixture& f) {
    const auto& pixels = f.m.video.pixels();
    return {pixels.begin(), pixels.end()};
}

TEST(RoomRestart, PutsEverythingBackWithoutRedrawingTheRoom) {
    struct Case {
        int room;
        float men_left_after_death;
    };
    const Case cases[] = {{1, 2}, {2, 1}, {3, 4}, {4, 2}, {5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "room " << c.room);
        GameFixture f;
        ASSERT_EQ(f.enter_room(c.room), Screen::Play);
        // The death took everything off the screen and set the oxygen back.
        erase_starts(f, c.room);
        f.s.men_left = c.men_left_after_death;
        f.s.oxygen_counter = 0;
        f.s.hero_x = 10;
        f.s.hero_state = hero::falling;
        f.s.keys_taken = 2;
        f.s.robot_x = {1, 2, 3};
        f.s.robot_direction = {4, 4, 4};
        f.s.robot_turn = 3;
        f.s.secret_counter = 2;
        f.s.mover_x = {90, 140, 120};
        // Something on the screen a redraw would wipe.
        f.m.video.set_pixel(319, 0, 2);
        const std::size_t layout_at = f.g.layout.position();

        ASSERT_EQ(room_restart(f.g), Screen::Play);

        GameFixture fresh;
        fresh.s.men_left = c.men_left_after_death;
        ASSERT_EQ(fresh.enter_room(c.room), Screen::Play);
        fresh.m.video.set_pixel(319, 0, 2);
        EXPECT_EQ(screen_of(f), screen_of(fresh));
        EXPECT_EQ(f.g.layout.position(), layout_at);
        EXPECT_EQ(f.s.hero_x, fresh.s.hero_x);
        EXPECT_EQ(f.s.hero_state, hero::standing);
        EXPECT_EQ(f.s.keys_taken, 0);
        EXPECT_EQ(f.s.robot_x, fresh.s.robot_x);
        EXPECT_EQ(f.s.robot_direction, (std::array<float, 3>{1, -1, 1}));
        EXPECT_EQ(f.s.robot_turn, 0);
        // What only room entry resets stays as it was.
        EXPECT_EQ(f.s.secret_counter, 2);
        EXPECT_EQ(f.s.mover_x, (std::array<float, 3>{90, 140, 120}));
        ASSERT_FALSE(f.host.screens.empty());
        EXPECT_EQ(f.host.screens.back().screen, "restart");
        EXPECT_EQ(f.host.screens.back().value, std::to_string(c.room));
    }
}

struct CodeCase {
    const char* code;
    float room_before;  // the room number room entry starts from
    Screen screen;
    float room_after;
    const char* code_after;
};

TEST(RoomEntry, TypedRoomCodeChoosesTheRoom) {
    const CodeCase cases[] = {
        {"KIB1", 0, Screen::Play, 1, ""},
        {"KIB2", 0, Screen::Play, 2, ""},
        {"KIB3", 0, Screen::Play, 3, ""},
        {"KIB4", 0, Screen::Play, 4, ""},
        {"KIB5", 0, Screen::Play, 5, ""},
        {"KIB2", 2, Screen::Play, 2, ""},  // a code still typed later goes back to its room
        {"KIB6", 0, Screen::Escape, 6, ""},
        // Codes that name no room are dropped.
        {"KIB0", 0, Screen::Play, 1, ""},
        {"KIB7", 0, Screen::Play, 1, ""},
        {"KIB8", 0, Screen::Play, 1, ""},
        {"KIB9", 0, Screen::Play, 1, ""},
        {"KIBX", 0, Screen::Play, 1, ""},
        {"KIB ", 0, Screen::Play, 1, ""},
        {"KIB0", 1, Screen::Play, 2, ""},
        // Anything else is no room code and stays.
        {"kib3", 0, Screen::Play, 1, "kib3"},
        {"KIb3", 0, Screen::Play, 1, "KIb3"},
        {"KIB", 0, Screen::Play, 1, "KIB"},
        {"XKIB", 0, Screen::Play, 1, "XKIB"},
        {"KI3", 0, Screen::Play, 1, "KI3"},
        {"", 3, Screen::Play, 4, ""},
        // After room 5 the escape comes before any code is looked at.
        {"KIB3", 5, Screen::Escape, 6, "KIB3"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "code \"" << c.code << "\" from room " << c.room_before);
        GameFixture f;
        f.g.layout.restart_layouts();
        for (int r = 1; r <= c.room_before && r < 5; ++r) f.g.layout.skip_room();
        f.s.room_number = c.room_before;
        f.s.typed_code = c.code;
        f.m.video.set_pixel(0, 0, 2);
        const std::size_t screens_before = f.host.screens.size();

        EXPECT_EQ(room_entry(f.g), c.screen);
        EXPECT_EQ(f.s.room_number, c.room_after);
        EXPECT_EQ(f.s.typed_code, c.code_after);
        if (c.screen == Screen::Escape) {
            // Nothing drawn, nothing reported.
            EXPECT_EQ(f.m.video.read_pixel(0, 0), 2);
            EXPECT_EQ(f.host.screens.size(), screens_before);
            continue;
        }
        GameFixture reference;
        ASSERT_EQ(reference.enter_room(static_cast<int>(c.room_after)), Screen::Play);
        EXPECT_EQ(screen_of(f), screen_of(reference));
        EXPECT_EQ(f.g.layout.position(), reference.g.layout.position());
    }
}

TEST(RoomEntry, SpecialRoomKeepsTheOxygenRunningAndShowsItsKeysAndRobots) {
    GameFixture f;
    ASSERT_EQ(f.enter_room(1), Screen::Play);
    f.s.oxygen_counter = 700;
    f.s.secret_counter = 9;
    const std::size_t layout_at = f.g.layout.position();
    ASSERT_EQ(f.enter_special_room(), Screen::Play);

    EXPECT_EQ(f.s.oxygen_counter, 700);
    EXPECT_EQ(f.s.secret_counter, 9);
    EXPECT_EQ(f.g.layout.position(), layout_at);
    EXPECT_EQ(f.s.keys_in_room, 20);
    EXPECT_EQ(f.s.hero_x, 20);
    EXPECT_EQ(f.s.hero_y, 179);
    EXPECT_EQ(f.s.robot_x, (std::array<float, 3>{150, 250, 200}));
    EXPECT_EQ(f.s.robot_y, (std::array<float, 3>{179, 179, 179}));
    ASSERT_FALSE(f.host.screens.empty());
    EXPECT_EQ(f.host.screens.back().screen, "room");
    EXPECT_EQ(f.host.screens.back().value, "6");
    expect_status_line(f.m.video, {6, 5, 0, 3, "The Special room!    ....Score- 0       "});
    // Every key shows its image once the robots, which stand over some, are taken off.
    for (int i = 0; i < 3; ++i)
        f.m.video.put_image(px(f.s.robot_x[i]), px(f.s.robot_y[i]), f.g.sprites.robot);
    for (const Point& key : f.g.rooms.room(6).keys) {
        EXPECT_EQ(f.pixel(key.x + 3, key.y + 11), 1) << key.x << "," << key.y;
        EXPECT_EQ(f.pixel(key.x + 4, key.y + 11), 0) << key.x << "," << key.y;
    }
}

}  // namespace
}  // namespace kib
