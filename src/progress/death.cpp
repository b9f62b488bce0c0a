// The four deaths: each one's picture and sound, then the common ending that clears the
// robots and keys and costs a man.
#include "progress/death.hpp"

#include <string_view>

#include "model/scenery.hpp"
#include "play/actors.hpp"
#include "play/devices.hpp"

namespace kib {

namespace {

constexpr int scene_pause_iterations = 2500;
constexpr int caught_pause_iterations = 1000;

// The caught hero's wail: 75 passes of a low and a high tone, in the foreground.
constexpr std::string_view foreground_music = "MN";
constexpr int wail_passes = 75;
constexpr float wail_low_frequency = 75;
constexpr float wail_high_frequency = 85;
constexpr float wail_tone_ticks = 0.1f;

// The long fall's crash and thud.
constexpr float crash_frequency = 110;
constexpr float crash_ticks = 0.5f;
constexpr float thud_frequency = 40;
constexpr float thud_ticks = 1;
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
    game.m.pause(scene_pause_iterations);
    put_at_hero(game, image);
}

// The robots disappear, and so does every key still lying in the room; a key's
// centre column at its bottom row is ladder colour while it lies there.
void clear_robots_and_keys(Game& game) {
    auto& video = game.m.video;
    const auto& s = game.s;
    for (int i = 0; i < 3; ++i) put_robot(game, i);
    for (const Point& key : game.rooms.room(s.room_number).keys) {
        if (video.read_pixel(px(key.x) + 3, px(key.y) + 11) == scenery::ladder) {
            video.put_image(px(key.x), px(key.y), game.sprites.key);
        }
    }
}

}  // namespace

// The hero turns into his inverted image while the speaker wails.
Screen death_caught(Game& game) {
    auto& m = game.m;
    report_screen(game, Screen::DeathCaught);
    put_hero(game);
    put_at_hero(game, game.sprites.inverted_hero);
    m.play_music_string(foreground_music);
    for (int pass = 0; pass < wail_passes; ++pass) {
        if (game.sound_is_on()) {
            m.play_tone(wail_low_frequency, wail_tone_ticks);
            m.play_tone(wail_high_frequency, wail_tone_ticks);
        }
    }
    m.pause(caught_pause_iterations);
    put_at_hero(game, game.sprites.inverted_hero);
    return death_common_ending(game);
}

Screen death_long_fall(Game& game) {
    report_screen(game, Screen::DeathLongFall);
    if (game.sound_is_on()) {
        game.m.play_tone(crash_frequency, crash_ticks);
        game.m.play_tone(thud_frequency, thud_ticks);
    }
    show_wide_image(game, game.sprites.squashed_hero);
    return death_common_ending(game);
}

// The falling or jumping step has already taken the hero off the screen.
Screen death_bottom(Game& game) {
    report_screen(game, Screen::DeathBottom);
    game.m.pause(scene_pause_iterations);
    return death_common_ending(game);
}

Screen death_oxygen(Game& game) {
    report_screen(game, Screen::DeathOxygen);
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
