// A room ready for the hero's tests: the control mode chosen, the hero put where a
// case needs him, and a bare stage for the test's own ledges (drawn as the rooms draw
// their platforms) when the room's scenery would only be in the way.
#pragma once

#include <cstdint>

#include "model/scenery.hpp"
#include "support/game_fixture.hpp"

namespace kib::testing {

class HeroFixture : public GameFixture {
  public:
    void use_keyboard() { s.control_mode = keyboard_control; }
    void use_joystick() { s.control_mode = 0; }
    void use_control(bool keyboard) { keyboard ? use_keyboard() : use_joystick(); }

    // A climb asked for from tick `tick` on, the way the control in use asks for it: up
    // (-1) or down (+1) by the arrow key or the stick pushed that way, or a stop (0) by
    // any other key or the stick let go.
    void climb_before_tick(std::uint64_t tick, float direction) {
        if (s.control_mode != keyboard_control) {
            host.stick_before_tick(tick, 70, 70 + 70 * direction);  // all the way, or at rest
            return;
        }
        if (direction < 0) host.key_before_tick(tick, keys::up);
        if (direction > 0) host.key_before_tick(tick, keys::down);
        if (direction == 0) host.key_before_tick(tick, "a");
    }

    // The room's scenery wiped: the robots and the hero stay drawn where they are.
    void bare_stage() {
        m.video.clear_screen();
        for (int i = 0; i < 3; ++i)
            m.video.put_image(px(s.robot_x[i]), px(s.robot_y[i]), g.sprites.robot);
        m.video.put_image(px(s.hero_x), px(s.hero_y), g.sprites.hero);
    }

    // Every key of the room taken off the screen, so no test position picks one up.
    void remove_keys() {
        for (const Point& key : g.rooms.room(s.room_number).keys)
            m.video.put_image(px(key.x), px(key.y), g.sprites.key);
    }

    // Runs ticks until the hero's state is `state` after a tick, or a tick hands over,
    // or n ticks have run.
    TickRun run_until_state(float state, int n) {
        return run_ticks(n, [this, state] { return s.hero_state == state; });
    }
};

}  // namespace kib::testing
