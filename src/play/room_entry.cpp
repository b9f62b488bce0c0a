// Starting a room: the next room (or the one a typed code names), its drawing from the
// layout, the status line, and the keys, robots and hero at their starts.
#include "play/room_entry.hpp"

#include <array>
#include <string>
#include <string_view>

#include "model/scenery.hpp"
#include "play/actors.hpp"
#include "play/devices.hpp"

namespace kib {

namespace {

constexpr int elevator_shaft_colour = 2;  // magenta
constexpr float end_of_group = 999;

// The robots' first directions: robot 1 right, robot 2 left, robot 3 right.
constexpr std::array<float, 3> robot_start_direction = {1, -1, 1};

constexpr std::string_view room_code_prefix = "KIB";

bool is_room_code(const std::string& code) {
    return code.size() == 4 && code.starts_with(room_code_prefix);
}

// The room a code's digit names, 1-6, or none (0, 7, 8, 9, no digit).
float room_named_by(const std::string& code) {
    const char digit = code[3];
    return digit >= '1' && digit <= '6' ? static_cast<float>(digit - '0') : room::none;
}

// "KIB" and a room digit typed at the menu start the game in that room: the layout
// reader is moved to that room's layout. A code that names no room is dropped, and room
// entry goes on as if nothing had been typed. Returns false when the code sends the
// game to the escape.
bool apply_room_code(Game& game) {
    GameState& s = game.s;
    if (!is_room_code(s.typed_code)) return true;
    // DEPARTURE(ignored-room-codes): "KIB" and 0, 7, 8, 9 or a non-digit is emptied and ignored.
    const float named = room_named_by(s.typed_code);
    s.typed_code.clear();
    if (named == room::none) return true;
    s.room_number = named;
    if (named == room::station) return true;
    game.layout.restart_layouts();
    if (named == room::special) return false;
    for (float r = room::station; r < named; ++r) game.layout.skip_room();
    return true;
}

void draw_platforms(Game& game) {
    Video& v = game.m.video;
    for (float x1; (x1 = game.layout.read_number()) != end_of_group;) {
        const float y = game.layout.read_number();
        const float x2 = game.layout.read_number();
        draw_platform(v, px(x1), px(x2), px(y));
    }
}

// A ladder is a stack of 7 x 4 cyan boxes, one every third row, and a rung at its foot.
void draw_ladders(Game& game) {
    Video& v = game.m.video;
    for (float x; (x = game.layout.read_number()) != end_of_group;) {
        const float y1 = game.layout.read_number();
        const float y2 = game.layout.read_number();
        int segments = 0;
        for (float c = y1; c <= y2; c += 3) ++segments;
        v.set_pixel(px(x), px(y1), 2);
        v.run_draw_string(ladder_commands(scenery::ladder, segments));
        v.draw_line(px(x), px(y2), px(x + 6), px(y2), scenery::ladder);
    }
}

// A slide is three parallel magenta lines with a five-pixel cap at each end.
void draw_slides(Game& game) {
    Video& v = game.m.video;
    for (float x; (x = game.layout.read_number()) != end_of_group;) {
        const float y = game.layout.read_number();
        const float length = game.layout.read_number();
        const float direction = game.layout.read_number();
        const float foot_x = x + direction * length;
        for (float c = x; c <= x + 4; c += 2)
            v.draw_line(px(c), px(y), px(c + direction * length), px(y + length), scenery::slide);
        v.draw_line(px(x), px(y), px(x + 4), px(y), scenery::slide);
        v.draw_line(px(foot_x), px(y + length), px(foot_x + 4), px(y + length), scenery::slide);
    }
}

// The room's layout from the layout reader: the floor flag, then the groups up to "E".
void draw_layout(Game& game) {
    if (game.layout.read_number() == 1) game.m.video.draw_line(0, 191, 319, 191, scenery::ground);
    for (;;) {
        const std::string group = game.layout.read_text();
        if (group == "P")
            draw_platforms(game);
        else if (group == "L")
            draw_ladders(game);
        else if (group == "S")
            draw_slides(game);
        else
            return;
    }
}

// The steps every way into a room shares: keys, robots and hero at their starts.
Screen fill_room(Game& game) {
    GameState& s = game.s;
    Video& v = game.m.video;
    const RoomTable& table = game.rooms.room(s.room_number);

    s.keys_in_room = table.key_count;
    for (int i = 0; i < s.keys_in_room; ++i)
        v.put_image(px(table.keys[i].x), px(table.keys[i].y), game.sprites.key, PutAction::Xor);

    for (int i = 0; i < 3; ++i) {
        s.robot_x[i] = table.robot_start[i].x;
        s.robot_y[i] = table.robot_start[i].y;
        put_robot(game, i);
    }

    s.hero_state = hero::standing;
    s.walk_direction = 0;
    s.vertical_direction = 0;
    s.keys_taken = 0;
    s.hero_x = table.hero_start.x;
    s.hero_y = table.hero_start.y;
    put_hero(game);

    draw_men_left(game);

    s.robot_direction = robot_start_direction;
    s.robot_turn = 0;
    v.set_text_position(1, 1);
    return Screen::Play;
}

}  // namespace

Screen room_entry(Game& game) {
    GameState& s = game.s;
    s.room_number += 1;
    if (s.room_number > room::last_of_pass) return Screen::Escape;

    if (!apply_room_code(game)) return Screen::Escape;

    s.mover_x = mover_start_x();
    s.oxygen_counter = 0;
    s.secret_counter = 0;
    return special_room_entry(game);
}

// Room entry goes on here too: both are reported as the room they enter.
Screen special_room_entry(Game& game) {
    report_screen(game, Screen::RoomEntry, game.s.room_number);
    draw_room(game);
    write_status_line(game);
    return fill_room(game);
}

Screen room_restart(Game& game) {
    report_screen(game, Screen::Restart, game.s.room_number);
    return fill_room(game);
}

void draw_room(Game& game) {
    Video& v = game.m.video;
    const float number = game.s.room_number;
    v.clear_screen();
    if (number == room::elevators) {
        // The elevator shafts.
        for (int x : {52, 152, 252}) v.draw_box(x, 50, x + 16, 189, elevator_shaft_colour);
    } else if (number == room::movers) {
        for (const MoverTrack& mover : mover_tracks) put_mover(game, mover.start_x, mover.row);
        // The ramp between the movers' rows.
        v.draw_line(157, 81, 203, 74, scenery::ground);
        v.draw_line(157, 82, 203, 75, scenery::ground);
    } else if (number == room::special) {
        draw_special_room(game);
        return;
    }
    draw_layout(game);
}

void write_status_line(Game& game) {
    Video& v = game.m.video;
    v.set_text_position(25, 1);
    v.print_text(game.rooms.room(game.s.room_number).name);
    v.set_text_position(25, 26);
    v.print_text("Score-");
    v.print_number(game.s.score);
    v.set_text_position(1, 1);
}

void draw_men_left(Game& game) {
    Video& v = game.m.video;
    v.set_text_position(25, 22);
    v.print_text("    ");
    // One icon for each man besides the one in play, three at most.
    if (game.s.men_left == 1) return;
    for (float i = 1; i <= game.s.men_left - 1 && i <= 3; ++i) {
        v.set_pixel(176 + 6 * px(i), 192, 0);
        v.run_draw_string(game.sprites.man_icon);
    }
}

}  // namespace kib
