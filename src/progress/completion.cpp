// The room's completion: the bonus box counting the oxygen left up in hundreds.
#include "progress/completion.hpp"

#include <string_view>

#include "model/scenery.hpp"

namespace kib {

namespace {

constexpr int count_step = 100;  // the count-up shows the bonus in hundreds
constexpr float count_tone_frequency = 200;
constexpr float count_tone_ticks = 2;
constexpr int count_step_pause_iterations = 100;
constexpr int score_pause_iterations = 500;

// One figure of the bonus box: a tick of the speaker while the figure is written.
// The silencing call is made whatever the sound flag; the first one also cuts off what
// is left of the key jingle.
void show_bonus_figure(Game& game, float figure) {
    auto& m = game.m;
    if (game.sound_is_on()) m.play_tone(count_tone_frequency, count_tone_ticks);
    m.video.set_text_position(12, 14);
    m.video.print_formatted("    ####    ", {figure}, LineEnd::NewLine);
    m.play_tone(count_tone_frequency, silence_ticks);
}

}  // namespace

Screen room_completion(Game& game) {
    auto& m = game.m;
    auto& s = game.s;
    report_screen(game, Screen::Bonus);
    draw_text_box(m.video, 91, 65, 210, 120);
    m.video.set_text_position(10, 14);
    m.video.print_text("Bonus Points", LineEnd::NewLine);

    const float bonus = oxygen_supply_ticks - s.oxygen_counter;
    const int bonus_hundreds = px(bonus) / count_step;
    for (int k = 1; k <= bonus_hundreds; ++k) {
        show_bonus_figure(game, static_cast<float>(count_step * k));
        m.pause(count_step_pause_iterations);
    }
    show_bonus_figure(game, bonus);

    s.score += bonus;
    m.video.set_text_position(14, 14);
    m.video.print_text("Score:");
    m.video.print_number(s.score);
    m.pause(score_pause_iterations);
    // The special room stands in for room 1: room entry goes on with room 2.
    if (s.room_number == room::special) s.room_number = room::station;
    return Screen::RoomEntry;
}

}  // namespace kib
