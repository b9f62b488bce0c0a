// The input script: a text file of timed input events (a recording or a hand-written
// test), one event a line, and the player that feeds them into the machine.
//
//   WHEN EVENT [ARGS]
//   WHEN  : t=MS | tick=N | on=SCREEN | on=SCREEN:VALUE | now
//   EVENT : key NAME | text STRING | stick X Y | button 0|1 | shot FILE | quit
//
// Lines whose first non-blank character is '#' are comments; blank lines are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/input.hpp"
#include "platform/clock.hpp"
#include "platform/machine.hpp"

namespace kib {

struct ScreenChange;

// A malformed script. The message reads "FILE:LINE: what is wrong".
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A headless run whose next event can no longer come: its tick has passed, the program
// ended before it, or it has waited more than an hour of game time. The message reads
// "FILE:LINE: why".
class ScriptStuck : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The largest script file a run takes.
inline constexpr std::uintmax_t longest_script_bytes = std::uintmax_t{64} << 20;

// One event, kept small: a long recording holds millions of them.
struct ScriptEvent {
    enum class When : std::uint8_t { Time, Tick, Screen, Now };
    enum class Action : std::uint8_t { Key, Text, Stick, Button, Shot, Quit };

    When when = When::Now;
    Action action = Action::Quit;
    bool has_screen_value = false;
    bool held = false;         // button
    int line = 0;              // where it stands in the script
    Micros time = 0;           // t=: due once the clock has reached it
    std::uint64_t tick = 0;    // tick=: due once that many main ticks have started
    std::string_view screen;   // on=: the screen name (from the list of screens)
    std::string screen_value;  // on=SCREEN:VALUE: its extra field as the trace writes it
    std::string key;           // key: as poll_key returns it; text: the characters; shot: the file
    float x = 0;               // stick
    float y = 0;
};

// A script's events in file order. A deque: it grows without moving what it holds, so
// reading a long script never needs room for two copies of its events.
using ScriptEvents = std::deque<ScriptEvent>;

// Reads a script's lines as its bytes come, in pieces of any size, keeping only the
// events and the start of a line whose end has not come yet (of a comment, not even
// that). Throws ScriptError for the first bad line.
class ScriptReader {
  public:
    explicit ScriptReader(std::string file_name);
    // The next bytes of the script; each line is read once its line end has come.
    void take(std::string_view bytes);
    // The end of the script: a last line without its line end is read too.
    ScriptEvents finish();

  private:
    void keep(std::string_view piece);
    void read_line(std::string_view line);

    std::string file_name_;
    std::string unfinished_;
    int number_ = 0;
    ScriptEvents events_;
};

// Every event of a script, in file order. Throws ScriptError for the first bad line.
ScriptEvents parse_script(std::string_view text, const std::string& file_name);
// Reads a script file line by line as it comes, keeping its events but not its text.
// Throws FileError when it cannot be read, ScriptError for the first bad line or when it
// holds more than longest_script_bytes (a regular file is refused by its size before
// anything is read; anything else, a pipe, once that much has come).
ScriptEvents load_script(const std::filesystem::path& path);

// Fires a script's events into the machine, each when it is due, in file order.
class ScriptPlayer {
  public:
    // Every input event fired is also told to the listener (the recorder), if any.
    explicit ScriptPlayer(ScriptEvents events, InputListener* listener = nullptr);

    // One check: fires every event that is due now, one after another. A `now` event is
    // due only at a later check than the one its predecessor fired at. Most checks find
    // nothing due: they end at the comparison with the moment the player next has work.
    // Whether this one had work (only then can the script have come to its end).
    bool check(Machine& machine) {
        ++checks_;
        if (machine.clock.now() < wake_at_time_ && machine.ticks_started() < wake_at_tick_) {
            return false;
        }
        fire_due_events(machine);
        return true;
    }
    // A screen change: the next event fires right here if it waits for this screen.
    void screen_changed(Machine& machine, const ScreenChange& change);

    // Every event has fired and every key of a text is in the buffer.
    bool finished() const { return next_ == event_count_ && text_left_.empty(); }

    // From now on (a headless run, which nobody else can go on with) a check throws
    // ScriptStuck, naming file_name and the line, when the next event can no longer
    // come: a tick= event whose tick has passed when it is due, or any event still
    // waiting more than an hour of game time after the previous one fired (or the
    // program started).
    void end_when_stuck(std::string file_name);
    // The program has ended. After end_when_stuck, throws ScriptStuck when an event is
    // left, for it can no longer come.
    void program_ended() const;

  private:
    void fire_due_events(Machine& machine);
    void plan_wake();
    [[noreturn]] void stuck(const std::string& why) const;
    void check_tick_to_come(const ScriptEvent& event, const Machine& machine) const;
    void check_waiting_time(const Machine& machine) const;
    Micros give_up_at() const;
    bool due(const ScriptEvent& event, const Machine& machine) const;
    void fire(Machine& machine, const ScriptEvent& event);
    void fire_key(Machine& machine, const std::string& key);
    bool push_waiting_text(Machine& machine, std::size_t at_most);

    ScriptEvents events_;
    std::size_t event_count_;  // events_.size(), which a deque works out each time
    InputListener* listener_;
    std::size_t next_ = 0;
    std::uint64_t checks_ = 0;    // checks seen so far
    std::uint64_t fired_at_ = 0;  // the check the last event fired at (0: program start)
    std::string_view text_left_;  // keys of a text still waiting for room (in events_)
    Micros moved_at_ = 0;         // when an event last fired or a text key went in
    bool end_when_stuck_ = false;
    std::string file_name_;
    // The first time and the first tick at which a check can have work: the next event
    // comes due, a text's keys wait for room, or the wait for the next event grows too long.
    Micros wake_at_time_ = 0;
    std::uint64_t wake_at_tick_ = 0;
};

}  // namespace kib
