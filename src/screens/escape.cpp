// Kib has got through the fifth room and out of the station: the congratulation, the
// victory tune, the halftime of the level, and then the next pass through the rooms,
// one level madder and with one more man.
#include "screens/screens.hpp"

namespace kib {

namespace {

constexpr int halftime_count = 5;

// Level n plays halftime n; every level from the sixth escape on plays the first.
int halftime_for_level(float level) {
    for (int n = 1; n <= halftime_count; ++n)
        if (level == static_cast<float>(n)) return n;
    return 1;
}

}  // namespace

Screen escape_sequence(Game& game) {
    report_screen(game, Screen::Escape);
    Video& video = game.m.video;
    video.clear_screen();
    video.set_text_position(5, 1);
    video.print_text("  Congradulations!! You have escaped!!", LineEnd::NewLine);
    // The victory tune sounds whatever the sound flag, under the halftime.
    play_title_tune(game);
    return Screen::Halftime;
}

Screen halftime(Game& game) {
    GameState& s = game.s;
    run_halftime(game, halftime_for_level(s.level));
    // The next pass: room 1 again, the score kept.
    game.layout.restart_layouts();
    s.room_number = room::none;
    s.men_left += 1;
    s.level += 1;
    return Screen::LevelSettings;
}

}  // namespace kib
