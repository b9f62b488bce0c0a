// A host the player sees and plays in: the SDL window, the browser page. The program's
// start-up (host/program.hpp) opens the one its program has and plugs it into the runner.
#pragma once

#include <string>

#include "host/input.hpp"
#include "platform/machine.hpp"

namespace kib {

class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // Connects the machine's sound queue to the host's sound (if it has any).
    virtual void attach(Machine& machine) = 0;

    // A waiting point of the kind `where`: sleeps until the wall clock reaches the virtual
    // clock, takes the player's input into the machine (telling the listener), and
    // presents the screen if it changed. Throws RunEnded when the player closes the host.
    virtual void waiting_point(Machine& machine, CheckPoint where) = 0;

    // The game has moved on to this screen (its trace name).
    virtual void screen_shown(const std::string& screen) { (void)screen; }
    // Says something over the picture for a moment (a save that failed, say).
    virtual void notice(const std::string& text) { (void)text; }

    // While a script plays the player's input is not taken.
    virtual void set_input_enabled(bool enabled) = 0;
    virtual void set_input_listener(InputListener* listener) = 0;
};

}  // namespace kib
