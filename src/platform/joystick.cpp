// Reading joystick A: x samples both axes and y comes from that sample; the trigger
// only once button reporting is on. Other axes and buttons are faults.
#include "platform/joystick.hpp"

#include <string>

#include "platform/fault.hpp"

namespace kib {

namespace {

constexpr int trigger_a = 1;
constexpr float held = -1;
constexpr float released = 0;

}  // namespace

// Reading x starts a new sample of both axes; y is then read from that sample.
float Joystick::read_axis(int axis) {
    switch (axis) {
        case 0:
            sampled_y_ = y_;
            return x_;
        case 1:
            return sampled_y_;
        default:
            throw MachineFault("read_joystick_axis(" + std::to_string(axis) +
                               "): only joystick A (axes 0 and 1) is connected");
    }
}

float Joystick::read_button(int button) const {
    if (!reporting_) {
        throw MachineFault("read_joystick_button(" + std::to_string(button) +
                           "): button reporting is not switched on");
    }
    if (button != trigger_a) {
        throw MachineFault("read_joystick_button(" + std::to_string(button) +
                           "): only button 1 (trigger A) is read");
    }
    return trigger_ ? held : released;
}

}  // namespace kib
