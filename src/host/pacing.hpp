// How a real host keeps the game's virtual clock to the wall clock: the two are tied at
// one moment (the anchor) and run on from there, the virtual clock --speed times as fast.
// A pause holds the virtual clock, and the game carries on afterwards from where it was;
// after a stall the game starts afresh from now instead of racing to catch up.
#pragma once

#include "platform/clock.hpp"

namespace kib {

// What every real host's waiting point keeps to, whatever it sleeps with:
// changes to the screen are shown at most this often (a 60 Hz monitor's frame),
inline constexpr Micros present_interval = 16'667;
// and however long the wait, the host looks round this often.
inline constexpr Micros longest_sleep = 250'000;

class Pacing {
  public:
    // Behind the wall clock by more than this (a stall), the game stops trying to catch up.
    static constexpr Micros longest_catch_up_us = 250'000;

    explicit Pacing(double speed) : speed_(speed > 0 ? speed : 1) {}

    // The game has started: its clock keeps to the wall clock from here on.
    bool started() const { return started_; }
    void start(Micros wall, Micros virtual_time) {
        tie(wall, virtual_time);
        started_ = true;
    }

    // The wall time at which the game's clock reaches virtual_time, and the other way.
    Micros due_at(Micros virtual_time) const {
        return wall_anchor_ +
               static_cast<Micros>(static_cast<double>(virtual_time - virtual_anchor_) / speed_);
    }
    double virtual_at(Micros wall) const {
        return static_cast<double>(virtual_anchor_) +
               static_cast<double>(wall - wall_anchor_) * speed_;
    }

    // A game that has fallen too far behind (the machine was busy, the window was dragged)
    // goes on from now.
    void forgive_stall(Micros wall, Micros virtual_time) {
        if (wall - due_at(virtual_time) > longest_catch_up_us) tie(wall, virtual_time);
    }

    // The game goes on from here, as if virtual_time were now: the time it spent waiting
    // with nothing to do is forgiven like a pause.
    void carry_on_from(Micros wall, Micros virtual_time) {
        tie(wall, virtual_time);
        if (paused_) paused_since_ = wall;
    }

    bool paused() const { return paused_; }
    void set_paused(bool pause, Micros wall) {
        if (pause == paused_) return;
        if (pause) {
            paused_since_ = wall;
        } else {
            // The virtual clock stood still meanwhile.
            wall_anchor_ += wall - paused_since_;
        }
        paused_ = pause;
    }

  private:
    void tie(Micros wall, Micros virtual_time) {
        wall_anchor_ = wall;
        virtual_anchor_ = virtual_time;
    }

    double speed_;
    bool started_ = false;
    Micros wall_anchor_ = 0;  // the wall clock and the virtual clock at one moment
    Micros virtual_anchor_ = 0;
    bool paused_ = false;
    Micros paused_since_ = 0;
};

}  // namespace kib
