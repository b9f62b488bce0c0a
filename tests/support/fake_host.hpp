// The one host the tests give the machine: it feeds the game keys, stick and button
// readings where a test wants them, lets a test watch every call the machine makes to
// it, and keeps what the game showed (the screens, the checks of each kind, the ticks).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.hpp"

namespace kib::testing {

// Thrown by the fake host when the game waits for a key the test did not give, so that a
// screen that waits for one key more than the test typed fails instead of hanging.
struct OutOfInput {};

class FakeHost : public Host {
  public:
    // --- Input at the start of a main tick: the host gives it just before tick `tick`
    // starts its step 1. Tick numbers are the machine's: its first main tick is tick 1.
    void key_before_tick(std::uint64_t tick, std::string key) {
        tick_input_.push_back({tick, std::move(key), std::nullopt, std::nullopt});
    }
    void stick_before_tick(std::uint64_t tick, float x, float y) {
        tick_input_.push_back({tick, std::nullopt, std::nullopt, Stick{x, y}});
    }
    void button_before_tick(std::uint64_t tick, bool held) {
        tick_input_.push_back({tick, std::nullopt, held, std::nullopt});
    }

    // --- Keys for the polls, given one at a time: a poll that finds the keyboard buffer
    // empty gets the next one, as a player types while the game waits. Keys already in
    // the buffer are read first.
    void key(std::string k) { poll_input_.push_back({0, std::move(k)}); }
    void keys(const std::vector<std::string>& ks) {
        for (const auto& k : ks) key(k);
    }
    // A key given only after that many polls have found nothing.
    void key_after(int empty_polls, std::string k) {
        poll_input_.push_back({empty_polls, std::move(k)});
    }
    // The run ends at the poll after that many polls have found nothing.
    void end_after(int empty_polls) { poll_input_.push_back({empty_polls, std::nullopt}); }
    // The keys for the polls not given yet.
    std::size_t keys_left() const {
        std::size_t left = 0;
        for (const PollInput& input : poll_input_) left += input.key.has_value();
        return left;
    }

    // A poll outside room play that finds no key left to give ends the run with
    // OutOfInput: outside play the game polls only to wait for a key. Off for a test that
    // lets the game wait, such as one that gives its keys from on_check as it goes.
    bool ends_when_keys_run_out = true;

    // --- Watchers, called first at each of the machine's calls. on_check comes before
    // the host gives any input at that check.
    std::function<void(Machine&, CheckPoint)> on_check;
    std::function<void(Machine&)> on_empty_poll;
    std::function<void(Machine&, const ScreenChange&)> on_screen;
    std::function<void(Machine&)> on_tick_end;

    // --- What the game showed.
    std::vector<ScreenChange> screens;  // every screen change, in order
    std::vector<std::string> troubles;  // every trouble the game reported, in order
    int ticks_ended = 0;
    std::size_t count(CheckPoint point) const { return checks_[static_cast<std::size_t>(point)]; }
    bool saw_screen(const std::string& screen, const std::string& value = "") const {
        for (const auto& s : screens)
            if (s.screen == screen && (value.empty() || s.value == value)) return true;
        return false;
    }

    void check(Machine& machine, CheckPoint where) override {
        if (on_check) on_check(machine, where);
        ++checks_[static_cast<std::size_t>(where)];
        if (where == CheckPoint::TickStart) give_tick_input(machine);
        if (where == CheckPoint::BeforePoll) give_poll_input(machine);
    }
    void empty_poll(Machine& machine) override {
        if (on_empty_poll) on_empty_poll(machine);
    }
    void screen_changed(Machine& machine, const ScreenChange& change) override {
        if (on_screen) on_screen(machine, change);
        screens.push_back(change);
    }
    void tick_ended(Machine& machine) override {
        if (on_tick_end) on_tick_end(machine);
        ++ticks_ended;
    }
    void trouble(Machine& machine, const std::string& what) override {
        (void)machine;
        troubles.push_back(what);
    }

  private:
    struct Stick {
        float x = 0;
        float y = 0;
    };
    struct TickInput {
        std::uint64_t tick = 0;
        std::optional<std::string> key;
        std::optional<bool> button;
        std::optional<Stick> stick;
        bool given = false;
    };
    struct PollInput {
        int empty_polls = 0;
        std::optional<std::string> key;  // none: the run ends here
    };

    void give_tick_input(Machine& machine) {
        for (TickInput& input : tick_input_) {
            if (input.given || input.tick > machine.ticks_started()) continue;
            if (input.key) machine.keyboard.push(*input.key);
            if (input.button) machine.joystick.set_trigger(*input.button);
            if (input.stick) machine.joystick.set_position(input.stick->x, input.stick->y);
            input.given = true;
        }
    }

    void give_poll_input(Machine& machine) {
        if (!machine.keyboard.empty()) return;
        if (poll_input_.empty()) {
            if (ends_when_keys_run_out && !machine.in_play()) throw OutOfInput{};
            return;
        }
        PollInput& next = poll_input_.front();
        if (next.empty_polls > 0) {
            --next.empty_polls;
            return;
        }
        if (!next.key) throw OutOfInput{};
        machine.keyboard.push(*next.key);
        poll_input_.pop_front();
    }

    std::vector<TickInput> tick_input_;
    std::deque<PollInput> poll_input_;
    std::array<std::size_t, static_cast<std::size_t>(CheckPoint::ForegroundSound) + 1> checks_{};
};

}  // namespace kib::testing
