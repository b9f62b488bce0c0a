// The title screen: the game's name, a little scene with a slide, a mover, a ladder, a
// floor and a lift shaft, the menu box, and Kib walking laps of the scene to the tune.
#include <array>
#include <string>
#include <string_view>

#include "play/actors.hpp"
#include "screens/cartoon.hpp"
#include "screens/screens.hpp"

namespace kib {

namespace {

// Played by the title and, as the victory tune, by the escape. The first string puts
// the music in the background.
constexpr std::array<std::string_view, 4> title_tune = {
    "MBMLT200O3C6D12E-6E12G6A12O4C6O3A12O4C6O3A12G6E12C4P4",
    "C6D12E-6E12G6A12O4C6O3A12O4C6O3A12G6E12F4P4",
    "G6B-12B6G12B-6B12B-6G12F6A-12A6F12A-6A12A-6F8",
    "C6D12E-6E12G6E12E-6D12C4P4O5C4MN",
};

// The scene's mover rides along row 90, from its start against the lower platform to
// the right platform, keeping under Kib.
constexpr float mover_row = 90;
constexpr float mover_start = 131;
constexpr MoverRun title_mover = {.row = mover_row, .lead = 3, .stop = 185};

constexpr float hero_start_x = 30;
constexpr float hero_start_y = 48;
constexpr float upper_part_bottom = 107;  // hero y at or above this: the upper part

// The empty loop between two passes of the animation.
constexpr int pass_pause_iterations = 50;

void draw_title_scene(Video& video) {
    video.set_text_position(1, 20);
    video.print_text("Moppler", LineEnd::NewLine);
    video.set_text_position(2, 20);
    video.print_text("  Kib", LineEnd::NewLine);

    draw_platform(video, 12, 80, 60);    // the upper platform
    video.draw_line(50, 61, 56, 61, 2);  // the slide's top
    for (int v = 50; v <= 56; v += 2) video.draw_line(v, 61, v + 27, 88, 2);
    draw_platform(video, 50, 130, 90);  // the lower platform
}

void draw_title_scenery_right(Video& video) {
    draw_platform(video, 200, 280, 90);  // the right platform
    draw_ladder(video, 251, 91, 7, 1);
    draw_platform(video, 0, 280, 120);  // the floor
    video.draw_box(0, 40, 15, 120, 2);  // the lift shaft
}

// Where Kib turns, tested on his position before the step; a later turn that holds
// overrides an earlier one.
void title_turns(Game& game) {
    GameState& s = game.s;
    if (s.hero_y <= upper_part_bottom) {
        if (s.hero_x == 4 && s.hero_y == hero_start_y) {
            // Back at the start of the lap: right again, and the mover back at its start.
            s.walk_direction = 1;
            s.vertical_direction = 0;
            put_mover(game, s.mover_x[0], mover_row);
            s.mover_x[0] = mover_start;
            put_mover(game, s.mover_x[0], mover_row);
        }
        if (s.hero_x == 50) s.vertical_direction = 1;  // down the slide
        if (s.hero_x == 80) s.vertical_direction = 0;
        if (s.hero_x == 251) {  // down the ladder
            s.walk_direction = 0;
            s.vertical_direction = 1;
        }
    } else {
        if (s.hero_x == 251) {  // left along the floor
            s.walk_direction = -1;
            s.vertical_direction = 0;
        }
        if (s.hero_x == 4) {  // up the shaft
            s.walk_direction = 0;
            s.vertical_direction = -1;
        }
    }
}

}  // namespace

void play_title_tune(Game& game) {
    for (std::string_view part : title_tune) game.m.play_music_string(part);
}

Screen title_screen(Game& game) {
    report_screen(game, Screen::Title);
    Video& video = game.m.video;
    GameState& s = game.s;

    draw_title_scene(video);
    s.mover_x[0] = mover_start;
    put_mover(game, s.mover_x[0], mover_row);
    draw_title_scenery_right(video);
    draw_menu(game);

    s.hero_x = hero_start_x;
    s.hero_y = hero_start_y;
    s.walk_direction = 1;
    s.vertical_direction = 0;
    put_hero(game);

    video.set_text_position(1, 1, Cursor::Hidden);
    play_title_tune(game);
    return Screen::MenuWait;
}

std::string title_animation(Game& game) {
    for (;;) {
        std::string key = game.m.poll_key();
        if (!key.empty()) return key;
        game.m.pause(pass_pause_iterations);
        title_turns(game);
        mover_follows_hero(game, title_mover);
        step_hero(game);
    }
}

}  // namespace kib
