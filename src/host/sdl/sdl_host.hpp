// The SDL2 host: a window that shows the machine's screen, the speaker rendered as a
// square wave, and the keyboard and a game controller as the machine's input.
#pragma once

#include <memory>
#include <stdexcept>

#include "host/input.hpp"
#include "host/options.hpp"
#include "host/scaling.hpp"
#include "platform/machine.hpp"

namespace kib {

struct SdlHostOptions {
    int scale = 0;  // 0: the largest that fits the desktop
    bool fullscreen = false;
    // square: square pixels. sharp and integer are both shown at 4:3 by whole numbers:
    // the smooth down-scale to exact 4:3 of sharp is still the window's to add.
    PictureMode picture = PictureMode::sharp;
    bool mute = false;            // open no audio device
    double speed = 1;             // virtual time runs this many times as fast as the wall clock
    int volume = default_volume;  // 0 to 100, the speaker's gain (speaker_gain)
};

// Thrown when there is no display to open a window on (or SDL fails to start).
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SdlHost {
  public:
    explicit SdlHost(const SdlHostOptions& options);  // throws HostError
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Connects the machine's sound queue to the audio device (if one opened).
    void attach(Machine& machine);

    // A waiting point: sleeps until the wall clock reaches the virtual clock, takes the
    // player's input into the machine (telling the listener), and presents the screen
    // if it changed. Throws RunEnded when the window is closed.
    void waiting_point(Machine& machine);

    // While a script plays in the window the player's input is not taken.
    void set_input_enabled(bool enabled);
    void set_input_listener(InputListener* listener);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kib
