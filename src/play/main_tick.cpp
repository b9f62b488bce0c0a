// Room play: the main tick, the same seven steps in the same order every tick.
#include "play/main_tick.hpp"

#include <string_view>

#include "model/scenery.hpp"
#include "play/devices.hpp"
#include "play/hero.hpp"
#include "play/keys.hpp"
#include "play/robots.hpp"

namespace kib {

namespace {

constexpr float oxygen_warning_ticks = 2500;
constexpr std::string_view oxygen_warning_tune = "MBO3G8G8G8G8";

// Step 1. Hands over when the oxygen is gone.
bool oxygen_runs_out(Game& game) {
    GameState& s = game.s;
    s.oxygen_counter += 1;
    if (s.oxygen_counter == oxygen_supply_ticks) return true;
    if (s.oxygen_counter == oxygen_warning_ticks && game.sound_is_on())
        game.m.play_music_string(oxygen_warning_tune);
    return false;
}

// Step 2. A standing hero with no white under his centre column starts to fall.
void floor_test(Game& game) {
    GameState& s = game.s;
    if (s.hero_state != hero::standing) return;
    if (game.m.video.read_pixel(px(s.hero_x + 3), px(s.hero_y + 12)) == scenery::ground) return;
    s.fall_counter = 0;
    s.hero_state = hero::falling;
    s.walk_direction = 0;
}

// Step 3. Cyan under the feet's centre with black beside it is a key's lowest pixel,
// which lines up only when the hero stands exactly on the key.
bool stands_on_key(Game& game) {
    const GameState& s = game.s;
    const Video& v = game.m.video;
    const int feet = px(s.hero_y + 11);
    return s.hero_state == hero::standing &&
           v.read_pixel(px(s.hero_x + 3), feet) == scenery::ladder &&
           v.read_pixel(px(s.hero_x + 4), feet) == scenery::empty;
}

}  // namespace

TickStep main_tick(Game& game) {
    if (oxygen_runs_out(game)) return TickStep::hand_over(Screen::DeathOxygen);
    floor_test(game);
    if (stands_on_key(game)) {
        const TickStep taken = key_pick_up(game);
        if (taken.hands_over()) return taken;
    }
    if (robot_touches_hero(game.s)) return TickStep::hand_over(Screen::DeathCaught);

    const TickStep device = room_device(game);
    switch (device.go) {
        case TickStep::Go::HandOver:
        case TickStep::Go::EndTick:
            return device;
        case TickStep::Go::StateStep:
            return state_dispatch(game);
        case TickStep::Go::On:
            break;
    }

    const TickStep robot = robot_action(game);
    if (robot.hands_over()) return robot;
    return state_dispatch(game);
}

TickStep state_dispatch(Game& game) {
    const float state = game.s.hero_state;
    if (state == hero::standing) return standing_step(game);  // most ticks: asked first
    if (state == hero::falling) return falling_step(game);
    if (state == hero::jumping) return jumping_step(game);
    if (state == hero::climbing) return climbing_step(game);
    if (state == hero::sliding) return sliding_step(game);
    if (state == hero::riding) return riding_step(game);
    return standing_step(game);
}

Screen room_play(Game& game) {
    for (;;) {
        const TickStep step = room_play_tick(game);
        if (step.hands_over()) return step.screen;
    }
}

TickStep room_play_tick(Game& game) {
    Machine& m = game.m;
    m.set_in_play(true);
    m.begin_tick();
    const TickStep step = main_tick(game);
    if (step.hands_over()) {
        m.end_tick(TickEnd::HandsOver);
        m.set_in_play(false);
    } else {
        m.end_tick(TickEnd::TimePasses);
    }
    return step;
}

}  // namespace kib
