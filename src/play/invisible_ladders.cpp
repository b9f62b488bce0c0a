// Room 4's invisible ladders: fixed spots, each an exact standing height and a narrow
// range of hero x, where asking to go up or down starts an ordinary climb with no
// ladder in sight. One spot also sets off the extra award.
#include <array>
#include <span>
#include <string_view>

#include "play/actors.hpp"
#include "play/devices.hpp"
#include "play/hero_moves.hpp"

namespace kib {

namespace {

struct Spot {
    float x_above;  // hero x strictly between these two
    float x_below;
    float y;  // hero y exactly this
    bool award = false;
};

// First match wins.
constexpr std::array<Spot, 5> up_spots = {{
    {66, 70, 97},
    {0, 4, 176},
    {85, 89, 176},
    {273, 277, 178},
    {307, 311, 129},
}};
constexpr std::array<Spot, 4> down_spots = {{
    {66, 70, 52, true},
    {0, 4, 47},
    {273, 277, 151},
    {307, 311, 56},
}};

constexpr float award_points = 10000;
constexpr const char* award_marker = "X-TRA";
constexpr int award_cycles = 20;
constexpr int shades = 16;
constexpr float award_base_frequency = 40;
constexpr float award_tone_ticks = 0.1f;
constexpr std::string_view credit_line = "Kib's ladders by the Moppler";
static_assert(credit_line.size() == 28);

const Spot* spot_at(std::span<const Spot> spots, const GameState& s) {
    for (const Spot& spot : spots) {
        if (spot.x_above < s.hero_x && s.hero_x < spot.x_below && s.hero_y == spot.y) return &spot;
    }
    return nullptr;
}

// The climb starts here with its first move; the climbing step makes the next.
void start_invisible_climb(Game& game, float direction) {
    GameState& s = game.s;
    s.hero_state = hero::climbing;
    s.vertical_direction = direction;
    move_hero(game, 0, direction);
}

// The credit line and a light-and-sound show; the points only once per game.
void extra_award(Game& game) {
    GameState& s = game.s;
    Video& v = game.m.video;
    v.set_text_position(1, 1);
    v.print_text(credit_line, LineEnd::NewLine);
    // DEPARTURE(no-flash): --no-flash holds the shown background black during the show.
    // With --no-flash the colours still change in the game, but the screen stays dark.
    v.set_hold_background_black(game.options.no_flash);
    for (int cycle = 1; cycle <= award_cycles; ++cycle) {
        for (int shade = 0; shade < shades; ++shade) {
            if (game.sound_is_on())
                game.m.play_tone(award_base_frequency + static_cast<float>(shade * cycle),
                                 award_tone_ticks);
            v.set_background_colour(shade);
            game.m.wait(timing::award_step_us, CheckPoint::AwardStep);
        }
    }
    if (s.typed_code.empty()) s.score += award_points;
    s.typed_code = award_marker;
    v.set_background_colour(0);
    v.set_hold_background_black(false);
}

}  // namespace

TickStep invisible_ladder_device(Game& game) {
    GameState& s = game.s;
    if (s.hero_state != hero::standing) return TickStep::on();
    const float request = invisible_ladder_request(game);
    if (request == 0) return TickStep::on();

    const Spot* spot = spot_at(
        request < 0 ? std::span<const Spot>(up_spots) : std::span<const Spot>(down_spots), s);
    if (spot == nullptr) return TickStep::on();
    if (!spot->award) {
        start_invisible_climb(game, request);
        return TickStep::on();
    }
    report_screen(game, Screen::Award);
    start_invisible_climb(game, request);
    extra_award(game);
    // No robot moves in this tick; the climb goes on down at once.
    return TickStep::state_step();
}

}  // namespace kib
