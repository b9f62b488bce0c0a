// The SDL2 host: a window that shows the machine's screen, the speaker rendered as a
// square wave, and the keyboard and a game controller as the machine's input.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/host_menu.hpp"
#include "host/input.hpp"
#include "host/options.hpp"
#include "host/settings.hpp"
#include "host/window_host.hpp"
#include "platform/machine.hpp"

namespace kib {

// The window as the last run left it (used when no scale is asked for), and where to tell
// its size and full screen when they change and when the program ends.
struct RememberedWindow {
    WindowSettings last;
    std::function<void(const WindowSettings&)> remember;
};

// Thrown when there is no display to open a window on (or SDL fails to start).
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SdlHost : public WindowHost {
  public:
    // The menu's changes are remembered through `writer`. Throws HostError.
    SdlHost(const Options& options, RememberedWindow window, SettingsWriter writer);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Connects the machine's sound queue to the audio device (if one opened).
    void attach(Machine& machine) override;
    // The game's options the menu changes.
    void attach_options(GameOptions& options) override;

    // A waiting point: sleeps until the wall clock reaches the virtual clock, takes the
    // player's input into the machine (telling the listener), and presents the screen
    // if it changed. Throws RunEnded when the window is closed.
    void waiting_point(Machine& machine, CheckPoint where) override;

    // The game has moved on to this screen (its trace name): a controller's buttons mean
    // the menu keys of the screen shown.
    void screen_shown(const std::string& screen) override;
    // Says something over the picture for a moment (a save that failed, say).
    void notice(const std::string& text) override;

    // While a script plays in the window the player's input is not taken.
    void set_input_enabled(bool enabled) override;
    void set_input_listener(InputListener* listener) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A message box with the line that ended the program (nothing happens without a display).
void show_fatal_message(const std::string& line);

}  // namespace kib
