// The sprites are drawn, not stored: each draw string runs on the blank screen from
// (1, 1) and the rectangle it painted becomes the image.
#include "app/sprites.hpp"

#include "app/rooms.hpp"

namespace kib {

namespace {

// Runs the next draw string from (1, 1) and captures the w x h rectangle there.
Image draw_image(Video& video, DataReader& data, int width, int height) {
    const std::string commands = data.read_text();
    video.set_pixel(1, 1, 0);  // places the draw cursor
    video.run_draw_string(commands);
    return video.capture_image(1, 1, width, height);
}

}  // namespace

Sprites build_sprites(Video& video, DataReader& data) {
    Sprites sprites;
    sprites.hero = draw_image(video, data, 7, 12);
    video.clear_screen();
    sprites.robot = draw_image(video, data, 7, 12);
    video.clear_screen();
    sprites.key = draw_image(video, data, 7, 12);
    video.clear_screen();
    sprites.squashed_hero = draw_image(video, data, 9, 12);
    video.clear_screen();

    // The inverted hero: the hero put with PRESET turns every colour c into 3 - c.
    video.put_image(1, 1, sprites.hero, PutAction::Preset);
    sprites.inverted_hero = video.capture_image(1, 1, 7, 12);
    video.clear_screen();

    sprites.mover = draw_image(video, data, 15, 2);
    video.clear_screen();
    sprites.cyan_hero = draw_image(video, data, 9, 12);

    sprites.man_icon = data.read_text();
    return sprites;
}

}  // namespace kib
