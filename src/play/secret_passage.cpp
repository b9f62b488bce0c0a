// Room 1's secret: jumping long enough at the far right reveals a ledge and a ladder
// against the right edge; standing at the ledge's right end leads to the special room.
#include <string>

#include "model/scenery.hpp"
#include "play/actors.hpp"
#include "play/devices.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

constexpr float counts_beyond_x = 300;
constexpr float count_step = 2;
constexpr float reveal_at = 40;
constexpr float entry_x = 310;
constexpr float entry_y = 148;
constexpr float special_room_men = 5;
constexpr int ladder_segments = 7;

// A ledge on row 160, a rung on row 178 and a ladder from row 161 down to 182. The
// ledge runs into the right edge, so its lower row is shortened on the left only.
void draw_passage(Video& v) {
    v.draw_line(300, 160, 319, 160, scenery::ground);
    v.draw_line(301, 161, 319, 161, scenery::ground);
    v.draw_line(305, 178, 311, 178, scenery::ladder);
    draw_ladder(v, 305, 161, ladder_segments, scenery::ladder);
}

}  // namespace

TickStep secret_passage_device(Game& game) {
    GameState& s = game.s;
    if (s.hero_x > counts_beyond_x && s.hero_state == hero::jumping) {
        s.secret_counter += count_step;
        if (s.secret_counter == reveal_at) {
            put_hero(game);
            draw_passage(game.m.video);
            put_hero(game);
        }
        return TickStep::on();
    }
    if (s.hero_x == entry_x && s.hero_y == entry_y) {
        s.room_number = room::special;
        s.men_left = special_room_men;
        return TickStep::hand_over(Screen::SpecialRoomEntry);
    }
    return TickStep::on();
}

}  // namespace kib
