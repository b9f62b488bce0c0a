// Taking a key: points, jingle, and the hand-over to the bonus after the room's last key.
#include "play/keys.hpp"

#include <string_view>

#include "play/actors.hpp"

namespace kib {

namespace {

constexpr float key_points = 250;
constexpr std::string_view key_jingle = "MBO3L32CFAO4C8";

}  // namespace

// The key lies exactly where the hero stands: the hero is lifted off, the key erased,
// the hero put back.
TickStep key_pick_up(Game& game) {
    auto& m = game.m;
    auto& s = game.s;
    put_hero(game);
    m.video.put_image(px(s.hero_x), px(s.hero_y), game.sprites.key);
    put_hero(game);
    if (game.sound_is_on()) m.play_music_string(key_jingle);
    s.score += key_points;
    m.video.set_text_position(25, 32);
    m.video.print_number(s.score);
    s.keys_taken += 1;
    if (s.keys_taken != game.rooms.room(s.room_number).key_count) return TickStep::on();
    return TickStep::hand_over(Screen::Bonus);
}

}  // namespace kib
