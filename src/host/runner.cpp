// The Runner: the machine's host for every run, headless or in a window.
#include "host/runner.hpp"

#include "flow/flow.hpp"
#include "host/messages.hpp"
#include "host/stop_signals.hpp"
#include "host/trace.hpp"

namespace kib {

Runner::Runner(Game& game, RunnerSetup setup)
    : game_(game), setup_(std::move(setup)), player_(std::move(setup_.script), setup_.recorder) {
    if (setup_.headless) player_.end_when_stuck(setup_.script_file);
    if (setup_.trace) trace_.emplace(*setup_.trace, setup_.trace_file);
    game_.m.set_host(this);
}

Runner::~Runner() {
    if (game_.m.host() == this) game_.m.set_host(nullptr);
}

void Runner::run() {
    tell_if_script_done();
    bool ended_early = false;
    bool game_ended_itself = false;
    try {
        run_game(game_);
        game_ended_itself = true;
    } catch (const RunEnded&) {
        ended_early = !script_ran_out_;
    } catch (const ScriptStuck& e) {
        ended_early = true;
        stuck_ = e.what();
    }
    final_screen_ = game_.m.screen().screen;
    // A recording ends where this run was ended, so that its playback ends there too.
    if (ended_early && setup_.recorder) setup_.recorder->ended(game_.m.clock.now());
    if (!exit_reported_) report_exit();
    // An event the script still waits for can no longer come once the program has ended
    // (an on=exit event has fired at the exit just now).
    if (game_ended_itself) {
        try {
            player_.program_ended();
        } catch (const ScriptStuck& e) {
            stuck_ = e.what();
        }
    }
    if (trace_) trace_->flush();
}

void Runner::report_exit() {
    try {
        game_.m.report_screen(screen_change(Screen::Exit));
    } catch (const RunEnded&) {
        // A script that waits for the exit may end the run there; it is ending anyway.
    }
}

void Runner::write_state(std::ostream& out) const {
    const std::string& screen = final_screen_.empty() ? game_.m.screen().screen : final_screen_;
    out << state_json(game_.s, now(), screen) << '\n';
}

// The end of a main tick and the start of the next are one moment: the script looks at
// its events just before step 1 of the next tick, not at the tick's end. So an event
// stamped with that moment (a recording's) fires where the original did, and a run ended
// there ends at the same tick.
void Runner::check(Machine& machine, CheckPoint where) {
    if (end_at_next_check_ || stop_signal() != 0) throw RunEnded{};
    if (where != CheckPoint::TickEnd && player_.check(machine)) tell_if_script_done();
    if (is_waiting_point(where) && setup_.waiting_point) hand_on(machine, where);
}

// The window host's waiting point. Kept out of the check, which every run makes several
// times a tick: the check itself then needs no stack frame for the call.
[[gnu::noinline]] void Runner::hand_on(Machine& machine, CheckPoint where) {
    try {
        setup_.waiting_point(machine, where);
    } catch (const RunEnded&) {
        // The window was closed: at a tick's end, the run ends as the next tick starts.
        if (where != CheckPoint::TickEnd) throw;
        end_at_next_check_ = true;
    }
}

void Runner::empty_poll(Machine& machine) {
    (void)machine;
    if (setup_.headless && player_.finished()) {
        script_ran_out_ = true;
        throw RunEnded{};
    }
}

void Runner::screen_changed(Machine& machine, const ScreenChange& change) {
    if (screen_named(change.screen) == Screen::Exit) exit_reported_ = true;
    if (trace_) trace_->screen(change, now());
    player_.screen_changed(machine, change);
    tell_if_script_done();
    if (setup_.screen_shown) setup_.screen_shown(change.screen);
}

void Runner::tick_ended(Machine& machine) {
    (void)machine;
    if (trace_) trace_->tick(game_.s, now());
}

void Runner::trouble(Machine& machine, const std::string& what) {
    (void)machine;
    if (told_trouble_) return;
    told_trouble_ = true;
    if (setup_.tell) setup_.tell("kib: " + one_line(what));
    if (setup_.trouble_shown) setup_.trouble_shown(one_line(what));
}

void Runner::tell_if_script_done() {
    if (told_script_done_ || !player_.finished()) return;
    told_script_done_ = true;
    if (setup_.script_done) setup_.script_done();
}

TraceTime Runner::now() const {
    return {game_.m.ticks_started(), game_.m.clock.now()};
}

}  // namespace kib
