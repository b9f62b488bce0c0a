// A game ready for room play, for tests: a machine with a scripted host, the game
// state after the graphics start-up (movers, sound on, graphics mode, images built,
// room tables read, screen cleared) but without the instructions and high-score
// screens, and helpers to enter a room and run main ticks one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/flow.hpp"
#include "app/game.hpp"
#include "platform/machine.hpp"
#include "play/main_tick.hpp"
#include "play/robots.hpp"
#include "play/room_entry.hpp"

namespace kib::testing {

// A host that plays a small script and records what the game showed it. Tick numbers
// are the machine's: the first main tick the machine starts is tick 1.
class ScriptedHost : public Host {
  public:
    // Input that arrives just before main tick `tick` starts its step 1.
    void key_before_tick(std::uint64_t tick, std::string key) {
        actions_.push_back({tick, std::move(key), std::nullopt, 0, 0});
    }
    void stick_before_tick(std::uint64_t tick, float x, float y) {
        actions_.push_back({tick, std::nullopt, std::nullopt, x, y, true});
    }
    void button_before_tick(std::uint64_t tick, bool held) {
        actions_.push_back({tick, std::nullopt, held, 0, 0});
    }

    void check(Machine& machine, CheckPoint where) override {
        points.push_back(where);
        if (where != CheckPoint::TickStart) return;
        for (auto& action : actions_) {
            if (action.done || action.tick > machine.ticks_started()) continue;
            if (action.key) machine.keyboard.push(*action.key);
            if (action.button) machine.joystick.set_trigger(*action.button);
            if (action.sets_stick) machine.joystick.set_position(action.x, action.y);
            action.done = true;
        }
    }
    void screen_changed(Machine& machine, const ScreenChange& change) override {
        (void)machine;
        screens.push_back(change);
    }
    void tick_ended(Machine& machine) override {
        (void)machine;
        ++ticks_ended;
    }

    std::size_t count(CheckPoint point) const {
        return static_cast<std::size_t>(std::count(points.begin(), points.end(), point));
    }

    std::vector<CheckPoint> points;     // every check point, in order
    std::vector<ScreenChange> screens;  // every screen change, in order
    int ticks_ended = 0;

  private:
    struct Action {
        std::uint64_t tick = 0;
        std::optional<std::string> key;
        std::optional<bool> button;
        float x = 0;
        float y = 0;
        bool sets_stick = false;
        bool done = false;
    };
    std::vector<Action> actions_;
};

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
    TickStep tick() {
        m.set_in_play(true);
        m.begin_tick();
        TickStep step = main_tick(g);
        m.end_tick(step.hands_over() ? TickEnd::HandsOver : TickEnd::TimePasses);
        if (step.hands_over()) m.set_in_play(false);
        return step;
    }
    // Up to n main ticks; stops after a tick that hands over.
    TickRun run_ticks(int n) {
        TickRun run;
        while (run.ticks < n) {
            run.last = tick();
            ++run.ticks;
            if (run.handed_over()) break;
        }
        return run;
    }

    int pixel(float x, float y) const { return m.video.read_pixel(px(x), px(y)); }

    Machine m;
    ScriptedHost host;
    Game g{m};
    GameState& s = g.s;
};

}  // namespace kib::testing
