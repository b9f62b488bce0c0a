// What a step of the main tick leads to: the tick goes on, skips ahead, is over, or
// hands over to another screen.
#pragma once

#include "model/game.hpp"

namespace kib {

struct TickStep {
    enum class Go {
        On,         // the tick goes on with its next step
        StateStep,  // skip the robot action, go on with the state dispatch (room-4 award)
        EndTick,    // the tick is over (a device ran the hero's step itself)
        HandOver,   // the tick hands over to another screen
    };
    Go go = Go::On;
    Screen screen = Screen::Play;

    static TickStep on() { return {}; }
    static TickStep state_step() { return {Go::StateStep, Screen::Play}; }
    static TickStep end_tick() { return {Go::EndTick, Screen::Play}; }
    static TickStep hand_over(Screen next) { return {Go::HandOver, next}; }
    bool hands_over() const { return go == Go::HandOver; }
};

}  // namespace kib
