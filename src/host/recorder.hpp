// Recordings: every input event the player (or a script) gives the machine, written as
// an input script that stamps each event with the virtual time it was taken at, so that
// playing the recording back gives the same run.
#pragma once

#include <ostream>
#include <string>

#include "host/input.hpp"
#include "platform/clock.hpp"

namespace kib {

// A number the way recordings and traces write it: a whole number without a point,
// anything else in the shortest form that reads back as the same float.
std::string number_text(float value);
void append_number_text(std::string& out, float value);
// Virtual time in milliseconds with up to three decimals: 0, 1.5, 33.333.
std::string millis_text(Micros time);
void append_millis_text(std::string& out, Micros time);

class Recorder : public InputListener {
  public:
    explicit Recorder(std::ostream& out) : out_(out) {}

    // t=MS key NAME, t=MS stick X Y or t=MS button 0|1.
    void input(Micros at, const InputEvent& event) override;
    // t=MS quit: the run was ended there (a script's quit, the window closed).
    void ended(Micros at);

  private:
    std::ostream& out_;
};

}  // namespace kib
