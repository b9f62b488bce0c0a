#include "progress/death.hpp"

#include "play/actors.hpp"
#include "play/devices.hpp"

namespace kib {

namespace {

constexpr int scene_pause = 2500;
// The squashed and cyan heroes are 9 pixels wide: at the right edge they are drawn
// further left so that they stay on the screen.
constexpr float widest_image_x = 309;

void put_at_hero(Game& game, const Image& image) {
    game.m.video.put_image(px(game.s.hero_x), px(game.s.hero_y), image);
}

// The hero is replaced by a wide death image, which stays for the scene's pause.
void show_wide_image(Game& game, const Image& image) {
    put_hero(game);
    if (game.s.hero_x > widest_image_x) game.s.hero_x = widest_image_x;
    put_at_hero(game, image);
    game.m.pause(scene_pause);
    put_at_hero(game, image);
}

// The robots disappear, and so does every key still lying in the room; a key's
// centre column at its bottom row is ladder colour while it lies there.
void clear_robots_and_keys(Game& game) {
    auto& video = game.m.video;
    const auto& s = game.s;
    for (int i = 0; i < 3; ++i) put_robot(game, i);
    for (const Point& key : game.rooms.room(s.room_number).keys) {
        if (video.read_pixel(px(key.x) + 3, px(key.y) + 11) == 1) {
            video.put_image(px(key.x), px(key.y), game.sprites.key);
        }
    }
}

}  // namespace

// The hero turns into his inverted image while the speaker wails.
Screen death_caught(Game& game) {
    auto& m = game.m;
    report_screen(game, "death", "cause", "caught");
    put_hero(game);
    put_at_hero(game, game.sprites.inverted_hero);
    m.play_music_string("MN");
    for (int pass = 0; pass < 75; ++pass) {
        if (game.sound_is_on()) {
            m.play_tone(75, 0.1f);
            m.play_tone(85, 0.1f);
        }
    }
    m.pause(1000);
    put_at_hero(game, game.sprites.inverted_hero);
    return death_common_ending(game);
}

Screen death_long_fall(Game& game) {
    report_screen(game, "death", "cause", "long-fall");
    if (game.sound_is_on()) {
        game.m.play_tone(110, 0.5f);
        game.m.play_tone(40, 1);
    }
    show_wide_image(game, game.sprites.squashed_hero);
    return death_common_ending(game);
}

// The falling or jumping step has already taken the hero off the screen.
Screen death_bottom(Game& game) {
    report_screen(game, "death", "cause", "bottom");
    game.m.pause(scene_pause);
    return death_common_ending(game);
}

Screen death_oxygen(Game& game) {
    report_screen(game, "death", "cause", "oxygen");
    show_wide_image(game, game.sprites.cyan_hero);
    return death_common_ending(game);
}

// The room's drawing stays; the restart lays out the keys and places robots and hero.
Screen death_common_ending(Game& game) {
    auto& s = game.s;
    clear_robots_and_keys(game);
    s.oxygen_counter = 0;
    if (s.room_number == room::movers) reset_movers(game);
    s.men_left -= 1;
    return s.men_left != 0 ? Screen::Restart : Screen::GameOver;
}

}  // namespace kib
