// The browser host: the machine's screen on the page's canvas, the speaker through the
// page's audio, the keyboard and a game controller as the machine's input. The game runs
// on the page's one thread; at each waiting point the host sleeps through the
// toolchain's asynchronous sleep, so the browser runs meanwhile.
#pragma once

#include <memory>
#include <string>

#include "host/input.hpp"
#include "platform/machine.hpp"

namespace kib {

struct WebHostOptions {
    bool aspect = true;     // 4:3 (tall pixels)
    bool mute = false;      // open no audio
    double speed = 1;       // virtual time runs this many times as fast as the wall clock
    int volume = 50;        // 0 to 100 (--volume), the speaker's gain
    bool headless = false;  // no sleeping and no input; the picture is shown now and then
};

class WebHost {
  public:
    explicit WebHost(const WebHostOptions& options);
    // Shows the last picture; kib.screenshot() keeps giving it.
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Connects the machine's sound queue to the page's audio (if it has one).
    void attach(Machine& machine);

    // A waiting point: sleeps until the wall clock reaches the virtual clock, takes the
    // player's input into the machine (telling the listener), and shows the screen if it
    // changed. Throws RunEnded when the page starts the game anew.
    void waiting_point(Machine& machine);

    // The game has moved on to this screen (its trace name): a controller's buttons mean
    // the menu keys of the screen shown.
    void screen_shown(const std::string& screen);
    // While a script plays the player's input is not taken.
    void set_input_enabled(bool enabled);
    void set_input_listener(InputListener* listener);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kib
