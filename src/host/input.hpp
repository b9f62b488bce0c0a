// What the hosts share: input taken from the player (so it can be recorded), and the
// end of a headless run.
#pragma once

#include <string>

#include "platform/clock.hpp"

namespace kib {

// One input event as the input script writes it.
struct InputEvent {
    enum class Kind { Key, Stick, Button };
    Kind kind = Kind::Key;
    std::string key;  // as poll_key returns it
    float x = 0;
    float y = 0;
    bool held = false;
};

// Told of every input event a host takes, with the virtual time it took it at.
class InputListener {
  public:
    virtual ~InputListener() = default;
    virtual void input(Micros at, const InputEvent& event) = 0;
};

// Thrown at a check to end the run: a script's quit, or a headless script that has
// run out (exit status 0).
struct RunEnded {};

}  // namespace kib
