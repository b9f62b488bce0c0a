// The program's host side of the machine: plays an input script, writes the trace and
// the state file, ends a headless run when its script is done, and hands every waiting
// point on to the window host when there is one.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/messages.hpp"
#include "host/recorder.hpp"
#include "host/script.hpp"
#include "host/trace.hpp"
#include "model/game.hpp"
#include "platform/machine.hpp"

namespace kib {

struct RunnerSetup {
    ScriptEvents script;      // the --play script (may be empty)
    std::string script_file;  // its name, for the messages of a stuck script
    // End at the first empty poll once the script is done, and when its next event can
    // no longer come (see ScriptPlayer::end_when_stuck).
    bool headless = false;
    std::ostream* trace = nullptr;         // one JSON line per main tick and per screen change
    std::string trace_file = "the trace";  // its name, for the message of a failed write
    Recorder* recorder = nullptr;          // told of every input event
    // The window host's waiting point (sleep, take the player's input, present), told
    // what kind of waiting point it is.
    std::function<void(Machine&, CheckPoint)> waiting_point;
    // The window host is told of each screen change (its trace name) and of the trouble
    // the game goes on after, to show it over the picture.
    std::function<void(const std::string&)> screen_shown;
    std::function<void(const std::string&)> trouble_shown;
    // Called once, as soon as every event of the script has fired (at once for none).
    std::function<void()> script_done;
    // How the first trouble the game goes on after is told, "kib: what" as one line: on
    // standard error unless the setup says otherwise.
    std::function<void(const std::string&)> tell = [](const std::string& line) {
        print_line(stderr, line);
    };
};

class Runner : public Host {
  public:
    // Becomes the host of the game's machine.
    Runner(Game& game, RunnerSetup setup);
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Runs the game from start-up until it ends: Esc at the menu, a script's quit, the
    // end of a headless script, a headless script whose next event can no longer come,
    // the window closed, or a stop signal (at the next check: host/stop_signals.hpp). The end is
    // reported as the screen "exit" unless the game reported it itself.
    void run();

    // Why the run's script got stuck ("FILE:LINE: why"), when that ended it.
    const std::optional<std::string>& script_stuck() const { return stuck_; }

    // The state file: the game state as it stood when the run ended.
    void write_state(std::ostream& out) const;

    bool script_finished() const { return player_.finished(); }

    void check(Machine& machine, CheckPoint where) override;
    void empty_poll(Machine& machine) override;
    void screen_changed(Machine& machine, const ScreenChange& change) override;
    void tick_ended(Machine& machine) override;
    // The first trouble only: one failed save says why, the next ones would repeat it.
    void trouble(Machine& machine, const std::string& what) override;

  private:
    void hand_on(Machine& machine, CheckPoint where);
    void tell_if_script_done();
    void report_exit();
    TraceTime now() const;

    Game& game_;
    RunnerSetup setup_;
    ScriptPlayer player_;
    bool told_script_done_ = false;
    bool script_ran_out_ = false;
    bool exit_reported_ = false;
    bool end_at_next_check_ = false;
    bool told_trouble_ = false;
    std::string final_screen_;  // the screen shown when the run ended
    std::optional<TraceWriter> trace_;
    std::optional<std::string> stuck_;
};

}  // namespace kib
