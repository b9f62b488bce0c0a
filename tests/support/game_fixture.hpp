// A game ready for room play, for tests: a machine with the fake host, the game
// state after the graphics start-up (movers, sound on, graphics mode, images built,
// room tables read, screen cleared) but without the instructions and high-score
// screens, and helpers to enter a room and run main ticks one by one.
#pragma once

#include <functional>

#include "flow/flow.hpp"
#include "model/game.hpp"
#include "platform/machine.hpp"
#include "play/main_tick.hpp"
#include "play/robots.hpp"
#include "play/room_entry.hpp"
#include "support/fake_host.hpp"

namespace kib::testing {

// What a run of main ticks came to.
struct TickRun {
    int ticks = 0;  // ticks run, the one that handed over included
    TickStep last;  // the outcome of the last tick run
    bool handed_over() const { return last.hands_over(); }
};

class GameFixture {
  public:
    GameFixture() {
        m.set_host(&host);
        prepare_graphics(g);
        s.men_left = 3;
        set_level(1);
    }
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // The level and its settings, as the level prompt leaves them.
    void set_level(float level) {
        s.level = level;
        apply_level_settings(s);
    }

    // Rooms 1-5 the way room entry reaches them in a game: the layout reader stands at
    // the room's layout and the room number is one below it.
    Screen enter_room(int room) {
        g.layout.restart_layouts();
        for (int r = 1; r < room; ++r) g.layout.skip_room();
        s.room_number = static_cast<float>(room - 1);
        return room_entry(g);
    }
    // The special room, the way the room-1 secret enters it.
    Screen enter_special_room() {
        s.room_number = 6;
        s.men_left = 5;
        return special_room_entry(g);
    }

    // One main tick, as room play runs it.
    TickStep tick() { return room_play_tick(g); }
    // Up to n main ticks; stops after a tick that hands over, or after the first tick
    // after which `done` holds.
    TickRun run_ticks(int n, const std::function<bool()>& done = nullptr) {
        TickRun run;
        while (run.ticks < n) {
            run.last = tick();
            ++run.ticks;
            if (run.handed_over() || (done && done())) break;
        }
        return run;
    }

    // The hero image moved to (x, y), the way his steps move him; his state is left as
    // it is.
    void place_hero(float x, float y) {
        m.video.put_image(px(s.hero_x), px(s.hero_y), g.sprites.hero);
        s.hero_x = x;
        s.hero_y = y;
        m.video.put_image(px(x), px(y), g.sprites.hero);
    }

    int pixel(float x, float y) const { return m.video.read_pixel(px(x), px(y)); }

    Machine m;
    FakeHost host;
    Game g{m};
    GameState& s = g.s;
};

}  // namespace kib::testing
