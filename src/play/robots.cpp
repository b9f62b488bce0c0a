// The three Mad Robots. One acts per tick, in turn: it walks along its platform,
// turning back at the ends, faces the hero on his row when robots chase, and, when
// robots fire, may stop to charge a beam and shoot along its row.
#include "play/robots.hpp"

#include <algorithm>
#include <array>

#include "model/scenery.hpp"
#include "play/actors.hpp"

namespace kib {

namespace {

constexpr float charge_starts = 2;  // the direction value of a robot that begins to charge
constexpr float fires_at = 8;       // the charge value at which it fires
constexpr float charge_chance = 5;  // per cent, each turn on the hero's row

// The direction that faces the hero.
float towards_hero(const GameState& s, int k) {
    return s.robot_x[k] > s.hero_x ? -1.0f : 1.0f;
}

// The beam flashes five times through cyan, magenta and white, then is blanked.
void flash_beam(Game& game, int start_x, int end_x, int row) {
    Video& v = game.m.video;
    for (int flash = 0; flash < 5; ++flash) {
        for (int colour = 1; colour <= 3; ++colour) {
            v.draw_line(start_x, row, end_x, row, colour);
            game.m.wait(timing::beam_line_us, CheckPoint::BeamLine);
        }
    }
    v.draw_line(start_x, row, end_x, row, 0);
    game.m.wait(timing::beam_line_us, CheckPoint::BeamLine);
}

TickStep fire_beam(Game& game, int k) {
    GameState& s = game.s;
    bool blocked = false;
    const float direction = towards_hero(s, k);
    // The left side measures the gap to the hero's right edge, the right side measures
    // to his left edge from the robot's own left edge.
    float length = s.robot_x[k] - s.hero_x - 7;
    if (length < 0) length = s.hero_x - s.robot_x[k];
    if (length > s.beam_range) {
        length = s.beam_range;
        blocked = true;
    }
    const float start_x = direction == 1 ? s.robot_x[k] + 7 : s.robot_x[k];
    length = direction * length;
    flash_beam(game, px(start_x), px(s.robot_x[k] + length), px(s.robot_y[k] + 4));

    if (!blocked && s.robot_y[k] - 4 < s.hero_y && s.hero_y < s.robot_y[k] + 6)
        return TickStep::hand_over(Screen::DeathCaught);
    s.robot_direction[k] = towards_hero(s, k);
    return TickStep::on();
}

// A charging robot stands still; it fires when its charge reaches 8.
TickStep charge(Game& game, int k) {
    GameState& s = game.s;
    s.robot_direction[k] += 1;
    if (s.robot_direction[k] < fires_at) return TickStep::on();
    return fire_beam(game, k);
}

void walk(Game& game, int k) {
    GameState& s = game.s;
    Video& v = game.m.video;
    // The pixel under the centre column one step ahead: empty or ladder colour is no floor
    // (a robot walks on slides and ground).
    if (v.read_pixel(px(s.robot_x[k] + s.robot_direction[k] + 3), px(s.robot_y[k] + 12)) <
        scenery::slide)
        s.robot_direction[k] = -s.robot_direction[k];
    put_robot(game, k);
    s.robot_x[k] += s.robot_step * s.robot_direction[k];
    put_robot(game, k);
}

struct LevelSettings {
    float beam_range;
    float robot_step;
    float robots_fire;
    float robots_chase;
};

// Levels 1 to 5; every level above 5 plays like level 5.
constexpr std::array<LevelSettings, 5> level_table = {{
    {0, 1, 0, 0},
    {0, 1, 0, 1},
    {60, 1, 1, 0},
    {0, 2, 0, 1},
    {80, 2, 1, 1},
}};

}  // namespace

bool robot_touches_hero(const GameState& s) {
    for (int i = 0; i < 3; ++i) {
        if (s.robot_x[i] - 4 < s.hero_x && s.hero_x < s.robot_x[i] + 4 &&
            s.robot_y[i] - 8 < s.hero_y && s.hero_y < s.robot_y[i] + 8)
            return true;
    }
    return false;
}

TickStep robot_action(Game& game) {
    GameState& s = game.s;
    s.robot_turn += 1;
    if (s.robot_turn > 3) s.robot_turn = 1;
    const int k = px(s.robot_turn) - 1;

    if (s.robots_fire == 1) {
        // Drawn every tick, whoever's turn it is and wherever the hero is.
        const float r = game.m.random_fraction();
        if (s.robot_y[k] == s.hero_y && 100 * r < charge_chance)
            s.robot_direction[k] = charge_starts;
    }
    if (s.robot_direction[k] > 1) return charge(game, k);

    if (s.robots_chase == 1 && s.robot_y[k] == s.hero_y) s.robot_direction[k] = towards_hero(s, k);
    walk(game, k);
    return TickStep::on();
}

void apply_level_settings(GameState& s) {
    const int row = std::clamp(px(s.level), 1, static_cast<int>(level_table.size()));
    const LevelSettings& settings = level_table[row - 1];
    s.beam_range = settings.beam_range;
    s.robot_step = settings.robot_step;
    s.robots_fire = settings.robots_fire;
    s.robots_chase = settings.robots_chase;
}

}  // namespace kib
