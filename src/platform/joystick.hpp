// Joystick A: two axes read from 0 to 140 with 70 at rest, and the trigger.
#pragma once

namespace kib {

class Joystick {
  public:
    static constexpr float rest = 70;
    static constexpr float travel = 140;

    // What the device reports now (set by the host or the script).
    void set_position(float x, float y) {
        x_ = x;
        y_ = y;
    }
    void set_trigger(bool held) { trigger_ = held; }
    float position_x() const { return x_; }
    float position_y() const { return y_; }
    bool trigger() const { return trigger_; }

    // Axis 0 samples both axes and returns x; axis 1 returns y from the last sample.
    float read_axis(int axis);
    // -1 while the trigger is held, 0 otherwise (button 1 is trigger A).
    float read_button(int button) const;
    void enable_button_reporting() { reporting_ = true; }

  private:
    float x_ = rest;
    float y_ = rest;
    float sampled_y_ = rest;
    bool trigger_ = false;
    bool reporting_ = false;
};

}  // namespace kib
