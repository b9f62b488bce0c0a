// The browser host: the machine's screen on the page's canvas, the speaker through the
// page's audio, the keyboard and a game controller as the machine's input. The game runs
// on the page's one thread; at each waiting point the host sleeps through the
// toolchain's asynchronous sleep, so the browser runs meanwhile.
#pragma once

#include <memory>
#include <string>

#include "host/input.hpp"
#include "host/options.hpp"
#include "host/window_host.hpp"
#include "platform/machine.hpp"

namespace kib {

// A headless run (--headless) is shown too: no sleeping and no input, the picture shown
// now and then. Square pixels for --picture square, else 4:3 (tall pixels).
class WebHost : public WindowHost {
  public:
    explicit WebHost(const Options& options);
    // Shows the last picture; kib.screenshot() keeps giving it.
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Connects the machine's sound queue to the page's audio (if it has one).
    void attach(Machine& machine) override;

    // A waiting point: sleeps until the wall clock reaches the virtual clock, takes the
    // player's input into the machine (telling the listener), and shows the screen if it
    // changed. Throws RunEnded when the page starts the game anew.
    void waiting_point(Machine& machine, CheckPoint where) override;

    // The game has moved on to this screen (its trace name): a controller's buttons mean
    // the menu keys of the screen shown.
    void screen_shown(const std::string& screen) override;
    // While a script plays the player's input is not taken.
    void set_input_enabled(bool enabled) override;
    void set_input_listener(InputListener* listener) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kib
