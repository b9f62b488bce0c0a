// The sprites are drawn, not stored: each draw string runs on the blank screen from
// (1, 1) and the rectangle it painted becomes the image.
#include "model/sprites.hpp"

#include "model/rooms.hpp"

namespace kib {

namespace {

// An image made from the next draw string, and the size of the rectangle captured.
struct DrawnImage {
    Image Sprites::*image;
    int width;
    int height;
};

// The images drawn before the inverted hero, in the order of their draw strings.
constexpr DrawnImage first_images[] = {
    {&Sprites::hero, 7, 12},
    {&Sprites::robot, 7, 12},
    {&Sprites::key, 7, 12},
    {&Sprites::squashed_hero, 9, 12},
};
constexpr DrawnImage mover_image = {&Sprites::mover, 15, 2};
constexpr DrawnImage cyan_hero_image = {&Sprites::cyan_hero, 9, 12};

// Runs the next draw string from (1, 1) and captures the rectangle from (1, 1) to
// (width, height).
void draw_image(Video& video, DataReader& data, Sprites& sprites, const DrawnImage& drawn) {
    const std::string commands = data.read_text();
    video.set_pixel(1, 1, 0);  // places the draw cursor
    video.run_draw_string(commands);
    sprites.*drawn.image = video.capture_image(1, 1, drawn.width, drawn.height);
}

}  // namespace

Sprites build_sprites(Video& video, DataReader& data) {
    Sprites sprites;
    for (const DrawnImage& drawn : first_images) {
        draw_image(video, data, sprites, drawn);
        video.clear_screen();
    }

    // The inverted hero: the hero put with PRESET turns every colour c into 3 - c.
    video.put_image(1, 1, sprites.hero, PutAction::Preset);
    sprites.inverted_hero = video.capture_image(1, 1, 7, 12);
    video.clear_screen();

    draw_image(video, data, sprites, mover_image);
    video.clear_screen();
    draw_image(video, data, sprites, cyan_hero_image);  // left on the screen

    sprites.man_icon = data.read_text();
    return sprites;
}

}  // namespace kib
