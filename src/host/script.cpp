// Reading input scripts (their conditions, events and errors as FILE:LINE) and the
// player that fires their events at the machine's checks.
#include "host/script.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "host/host_system.hpp"
#include "host/messages.hpp"
#include "host/png.hpp"
#include "host/stop_signals.hpp"
#include "model/screens.hpp"
#include "platform/fault.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/number_text.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

// Whether a screen's extra field is one of its causes (a death's), rather than a number.
bool is_a_cause_of(std::string_view name, std::string_view value) {
    return std::any_of(std::begin(screen_names), std::end(screen_names), [&](const auto& row) {
        return row.name == name && !row.cause.empty() && row.cause == value;
    });
}

// The longest time a script may name: a little over a year of play.
constexpr double longest_time_ms = 4e10;

// The longest a headless run waits for its next event: an hour of game time.
constexpr Micros longest_wait_us = Micros{3600} * 1'000'000;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Empty text gives false, which is how "t=", "tick=" and "on=room:" are turned away. Signs, points
// and exponents fail as well.
bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads one script line, reporting its faults with the file and line number.
class LineParser {
  public:
    // The parser holds a view of the line and a reference to the file name, so both must outlive
    // it. read_line makes one per line, on the stack.
    LineParser(std::string_view line, const std::string& file, int number)
        : rest_(line), file_(file), number_(number) {}

    // Being noreturn, it can end a function that returns a value, as in parse_button, without a
    // return after it.
    [[noreturn]] void fail(const std::string& what) const {
        throw ScriptError(file_ + ":" + std::to_string(number_) + ": " + what);
    }

    // The next word, blanks before it skipped.
    std::string_view word() {
        // At the end of the line the result is an empty view, which callers report as a missing
        // argument.
        skip_blanks();
        std::size_t end = 0;
        while (end < rest_.size() && !is_blank(rest_[end])) ++end;
        std::string_view w = rest_.substr(0, end);
        // The blank that ended the word stays in rest_, and rest_after_one_blank counts on finding
        // it there.
        rest_.remove_prefix(end);
        return w;
    }

    // Everything after the one blank that follows the event's name, blanks included.
    std::string_view rest_after_one_blank() {
        // Only the separator goes: "text  hi" with two blanks types " hi", and blanks at the end
        // of the line are typed too.
        if (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
        std::string_view r = rest_;
        rest_ = {};
        return r;
    }

    // The rest of the line without the blanks around it.
    std::string_view rest_trimmed() {
        // Blanks inside stay, so a file name for shot may hold them.
        skip_blanks();
        std::string_view r = rest_;
        while (!r.empty() && is_blank(r.back())) r.remove_suffix(1);
        rest_ = {};
        return r;
    }

    void expect_end(std::string_view event) {
        skip_blanks();
        if (!rest_.empty())
            fail("unexpected " + quoted_excerpt(rest_) + " after " + std::string(event));
    }

    void parse_when(std::string_view when, ScriptEvent& event) const {
        if (when == "now") {
            event.when = ScriptEvent::When::Now;
        } else if (when.starts_with("t=")) {
            event.when = ScriptEvent::When::Time;
            event.time = parse_time(when);
        } else if (when.starts_with("tick=")) {
            event.when = ScriptEvent::When::Tick;
            event.tick = parse_tick(when);
        } else if (when.starts_with("on=")) {
            event.when = ScriptEvent::When::Screen;
            parse_screen(when.substr(3), event);
        } else {
            fail(quoted_excerpt(when) + " is not a time: use t=MS, tick=N, on=SCREEN or now");
        }
    }

    // Each branch takes its own arguments from rest_, so the time and the event's name must have
    // been taken off the line first. The branches for key, stick, button and quit then refuse
    // leftovers; text and shot use up the line.
    void parse_action(std::string_view name, ScriptEvent& event) {
        using Action = ScriptEvent::Action;
        if (name.empty()) fail("an event is missing after the time");
        if (name == "key") {
            event.action = Action::Key;
            event.key = parse_key_name(word());
            expect_end("the key");
        } else if (name == "text") {
            event.action = Action::Text;
            event.key = parse_text(rest_after_one_blank());
        } else if (name == "stick") {
            event.action = Action::Stick;
            // Two statements, because the order in which one call's arguments are evaluated is not
            // fixed and x must be read before y.
            event.x = parse_reading(word());
            event.y = parse_reading(word());
            expect_end("the stick readings");
        } else if (name == "button") {
            event.action = Action::Button;
            event.held = parse_button(word());
            expect_end("the button");
        } else if (name == "shot") {
            event.action = Action::Shot;
            event.key = std::string(rest_trimmed());
            if (event.key.empty()) fail("shot needs a file name");
        } else if (name == "quit") {
            event.action = Action::Quit;
            expect_end("quit");
        } else {
            fail("unknown event " + quoted_excerpt(name) +
                 ": use key, text, stick, button, shot or quit");
        }
    }

  private:
    void skip_blanks() {
        while (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
    }

    // "t=MS": milliseconds, digits, optionally a point and more digits.
    Micros parse_time(std::string_view word) const {
        const std::string_view text = word.substr(2);
        auto point = text.find('.');
        std::string_view whole = text.substr(0, point);
        std::string_view fraction =
            point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
        bool well_formed =
            all_digits(whole) && (point == std::string_view::npos || all_digits(fraction));
        double ms = 0;
        if (well_formed) {
            auto [end, ec] = kib::from_chars(text.data(), text.data() + text.size(), ms);
            well_formed = ec == std::errc{} && end == text.data() + text.size();
        }
        if (!well_formed) fail(quoted_excerpt(word) + ": the time must be milliseconds");
        if (ms > longest_time_ms) fail(quoted_excerpt(word) + ": the time is too large");
        return static_cast<Micros>(std::llround(ms * 1000.0));
    }

    // "tick=N".
    std::uint64_t parse_tick(std::string_view word) const {
        const std::string_view text = word.substr(5);
        std::uint64_t tick = 0;
        bool ok = all_digits(text);
        if (ok) {
            // Digits alone are not enough: a number above 18446744073709551615 does not fit 64
            // bits and comes back with an error in ec.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), tick);
            ok = ec == std::errc{} && end == text.data() + text.size();
        }
        if (!ok) fail(quoted_excerpt(word) + ": the tick must be a whole number");
        // Tick 0 would be due at the very first check, as the count of started ticks is never
        // below it.
        if (tick == 0) fail("'tick=0': main ticks are counted from 1");
        return tick;
    }

    void parse_screen(std::string_view text, ScriptEvent& event) const {
        auto colon = text.find(':');
        std::string_view name = text.substr(0, colon);
        const std::optional<Screen> known = screen_named(name);
        if (!known) fail(quoted_excerpt(name) + " is not a screen");
        const ScreenName& row = *screen_name_of(*known);
        event.screen = row.name;
        if (colon == std::string_view::npos) return;

        if (row.field.empty()) fail("the screen '" + std::string(name) + "' has no value to match");
        std::string_view value = text.substr(colon + 1);
        const bool fits = row.cause.empty() ? all_digits(value) : is_a_cause_of(name, value);
        if (!fits) {
            fail(quoted_excerpt(value) + " is not a value of the screen '" + std::string(name) +
                 "'");
        }
        // Numbers are matched the way the trace writes them: no leading zeros.
        value.remove_prefix(std::min(value.find_first_not_of('0'), value.size() - 1));
        event.screen_value = std::string(value);
        event.has_screen_value = true;
    }

    std::string parse_key_name(std::string_view name) const {
        if (name.empty()) fail("key needs a key name");
        try {
            // An unknown name arrives as invalid_argument, without a place in the script; it is
            // turned into a ScriptError that has the file and line.
            return key_from_name(name);
        } catch (const std::invalid_argument&) {
            fail(quoted_excerpt(name) + " is not a key name");
        }
    }

    std::string parse_text(std::string_view text) const {
        if (text.empty()) fail("text needs at least one character");
        for (char c : text) {
            // Where char is signed, a byte above 127 would be negative and be reported as such;
            // this way the message says 195, not -61.
            auto code = static_cast<unsigned char>(c);
            // A tab has code 9, so it is refused within a text although it counts as a blank
            // between words.
            if (code < 32 || code > 126) {
                fail("text holds a character that is not a key (code " + std::to_string(code) +
                     ")");
            }
        }
        return std::string(text);
    }

    float parse_reading(std::string_view text) const {
        float value = 0;
        bool ok = !text.empty() && text.front() != '+';
        if (ok) {
            auto [end, ec] = kib::from_chars(text.data(), text.data() + text.size(), value);
            ok = ec == std::errc{} && end == text.data() + text.size();
        }
        if (!ok || !(value >= 0 && value <= 140)) {
            fail("stick needs two readings from 0 to 140, not " + quoted_excerpt(text));
        }
        return value;
    }

    bool parse_button(std::string_view text) const {
        if (text == "0") return false;
        if (text == "1") return true;
        fail("button needs 0 (released) or 1 (held), not " + quoted_excerpt(text));
    }

    std::string_view rest_;
    const std::string& file_;
    int number_;
};

// A line whose first non-blank character is '#'.
bool is_comment(std::string_view line) {
    auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

bool is_comment_or_blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos || is_comment(line);
}

// A script over the limit, with its size when it is known before it is read.
ScriptError too_large(const std::filesystem::path& path, std::optional<std::uintmax_t> size) {
    const std::string limit =
        "the " + std::to_string(longest_script_bytes >> 20) + " MiB a script may hold";
    if (!size) return ScriptError(text_of(path) + ": more than " + limit);
    return ScriptError(text_of(path) + ": " + std::to_string(*size) + " bytes, more than " + limit);
}

}  // namespace

ScriptReader::ScriptReader(std::string file_name) : file_name_(std::move(file_name)) {}

// Lines that lie whole within the bytes are read in place, without a copy; only one cut by the end
// of a piece goes through unfinished_. Given "now qu" and then "it\nnow", the first call keeps
// "now qu", the second completes and reads "now quit" and keeps "now".
void ScriptReader::take(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return keep(bytes);
        const std::string_view piece = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (unfinished_.empty()) {
            read_line(piece);
        } else {
            keep(piece);
            // A comment is down to "#" by now but is still read, so that its line is counted.
            read_line(unfinished_);
            unfinished_.clear();
        }
    }
}

// After a final newline unfinished_ is empty and no extra line is read. The events are moved out,
// so the reader is used up.
ScriptEvents ScriptReader::finish() {
    if (!unfinished_.empty()) read_line(unfinished_);
    unfinished_.clear();
    return std::move(events_);
}

// A comment is kept as its mark alone, however long it goes on.
void ScriptReader::keep(std::string_view piece) {
    if (is_comment(unfinished_)) return;
    unfinished_ += piece;
    // Tested again after adding, since the '#' may come only with this piece, after blanks kept
    // from an earlier one.
    if (is_comment(unfinished_)) unfinished_ = "#";
}

void ScriptReader::read_line(std::string_view line) {
    // Comments and blank lines count too, so that the numbers in messages match the file.
    ++number_;
    // Lets files with CR LF line ends through; otherwise the CR would stick to the last word, or
    // be an illegal character in a text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_comment_or_blank(line)) return;

    LineParser parser(line, file_name_, number_);
    // The event is filled in where it will stay. A bad line throws and leaves it half filled, so
    // the events are of no use after a ScriptError.
    ScriptEvent& event = events_.emplace_back();
    event.line = number_;
    parser.parse_when(parser.word(), event);
    parser.parse_action(parser.word(), event);
}

ScriptEvents parse_script(std::string_view text, const std::string& file_name) {
    ScriptReader reader(file_name);
    reader.take(text);
    return reader.finish();
}

// A regular file is refused by its size before it is read, anything else (a pipe) once
// more than longest_script_bytes have come.
ScriptEvents load_script(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw FileError("cannot read " + text_of(path) + ": it is a directory");
    }
    if (std::filesystem::is_regular_file(path, ec)) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > longest_script_bytes) throw too_large(path, size);
    }
    // A stop signal while the script is still coming (a FIFO with no writer yet, a pipe
    // that stalls) ends the waiting: the run then has no events and ends at its first
    // check.
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_c_file(path, "rb"), &std::fclose);
    if (!in && stop_signal() != 0) return {};
    if (!in) {
        const char* reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
        throw FileError("cannot read " + text_of(path) + ": " + reason);
    }
    ScriptReader reader(text_of(path));
    std::uintmax_t taken = 0;
    std::array<char, 1 << 13> chunk;  // filled by each read before it is looked at
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
        if (stop_signal() != 0) return {};
        if (got == 0) break;
        taken += got;
        if (taken > longest_script_bytes) throw too_large(path, std::nullopt);
        reader.take(std::string_view(chunk.data(), got));
    }
    if (std::ferror(in.get()) != 0) throw FileError("cannot read " + text_of(path));
    return reader.finish();
}

ScriptPlayer::ScriptPlayer(ScriptEvents events, InputListener* listener)
    : events_(std::move(events)), event_count_(events_.size()), listener_(listener) {
    plan_wake();
}

void ScriptPlayer::fire_due_events(Machine& machine) {
    // Comes before anything fires: an event that falls due at this check is still given up if its
    // hour is over.
    check_waiting_time(machine);
    if (!text_left_.empty()) {
        // A text that did not fit goes on by one key a check. Returning without plan_wake is
        // right, as wake_at_tick_ is already 0 while keys wait.
        if (!push_waiting_text(machine, 1)) return;
        fired_at_ = checks_;
    }
    // Stops as soon as a text has keys left, so that no later event overtakes them.
    while (next_ < events_.size() && text_left_.empty() && due(events_[next_], machine)) {
        check_tick_to_come(events_[next_], machine);
        // next_ moves on before the event fires, because firing may throw (quit) and stuck() looks
        // for a waiting text at next_ - 1.
        const ScriptEvent& event = events_[next_++];
        fired_at_ = checks_;
        fire(machine, event);
    }
    plan_wake();
}

// What a check would find, worked out once after every change instead of at each check. A
// `now` event is due at the next check whatever it is, and so are a text's waiting keys; an
// event waiting for a screen is never due at a check.
void ScriptPlayer::plan_wake() {
    constexpr auto never_time = std::numeric_limits<Micros>::max();
    constexpr auto never_tick = std::numeric_limits<std::uint64_t>::max();
    wake_at_time_ = never_time;
    wake_at_tick_ = never_tick;
    if (!text_left_.empty()) {
        // No tick count is below 0, so check() cannot return early and each check gets here until
        // the text is in.
        wake_at_tick_ = 0;
        return;
    }
    if (next_ == events_.size()) return;
    const ScriptEvent& event = events_[next_];
    switch (event.when) {
        case ScriptEvent::When::Time:
            wake_at_time_ = event.time;
            break;
        case ScriptEvent::When::Tick:
            wake_at_tick_ = event.tick;
            break;
        case ScriptEvent::When::Screen:
            break;
        case ScriptEvent::When::Now:
            wake_at_tick_ = 0;
            break;
    }
    // Whichever comes first wakes the player. For an event waiting for a tick or a screen this is
    // the sole time limit.
    if (end_when_stuck_) wake_at_time_ = std::min(wake_at_time_, give_up_at());
}

void ScriptPlayer::end_when_stuck(std::string file_name) {
    end_when_stuck_ = true;
    file_name_ = std::move(file_name);
    // The wake time in force was worked out without the hour's limit, so it must be planned again.
    plan_wake();
}

void ScriptPlayer::program_ended() const {
    if (end_when_stuck_ && !finished()) stuck("the program ended before this event came");
}

// Names the event waited for: the text whose keys wait for room, or the next one.
void ScriptPlayer::stuck(const std::string& why) const {
    // A waiting text has already been passed by next_. Callers make sure that something is left,
    // or the index would be past the end.
    const ScriptEvent& event = text_left_.empty() ? events_[next_] : events_[next_ - 1];
    throw ScriptStuck(file_name_ + ":" + std::to_string(event.line) + ": " + why);
}

// A tick= event is due at once when it comes next after its tick has started, but the
// start of that tick it waits for has passed.
void ScriptPlayer::check_tick_to_come(const ScriptEvent& event, const Machine& machine) const {
    // With tick=100 next, a run at tick 100 is still in time and one at 101 is stuck. Without
    // end_when_stuck the event just fires late.
    if (end_when_stuck_ && event.when == ScriptEvent::When::Tick &&
        machine.ticks_started() > event.tick) {
        stuck("tick=" + std::to_string(event.tick) + " has passed: the run is at tick " +
              std::to_string(machine.ticks_started()));
    }
}

// The first moment at which the next event has waited more than an hour.
Micros ScriptPlayer::give_up_at() const {
    // The extra microsecond makes a wait of exactly 3,600,000,000 still allowed.
    return moved_at_ + longest_wait_us + 1;
}

void ScriptPlayer::check_waiting_time(const Machine& machine) const {
    if (!end_when_stuck_ || finished()) return;
    if (machine.clock.now() >= give_up_at()) {
        stuck("waited more than an hour of game time for this event");
    }
}

void ScriptPlayer::screen_changed(Machine& machine, const ScreenChange& change) {
    // Keys still waiting come first in file order, so a screen that changes meanwhile is missed by
    // the event after them.
    if (next_ == events_.size() || !text_left_.empty()) return;
    const ScriptEvent& event = events_[next_];
    if (event.when != ScriptEvent::When::Screen || event.screen != change.screen) return;
    if (event.has_screen_value && event.screen_value != change.value) return;
    // One change fires at most one event: two on= lines in a row for the same screen need two
    // changes.
    ++next_;
    fired_at_ = checks_;
    fire(machine, event);
    plan_wake();
}

bool ScriptPlayer::due(const ScriptEvent& event, const Machine& machine) const {
    switch (event.when) {
        case ScriptEvent::When::Time:
            return machine.clock.now() >= event.time;
        case ScriptEvent::When::Tick:
            return machine.ticks_started() >= event.tick;
        case ScriptEvent::When::Screen:
            return false;  // only at a screen change
        case ScriptEvent::When::Now:
            // Both counters start at 0 and check() counts first, so a `now` on the script's first
            // event is due at the first check.
            return checks_ > fired_at_;
    }
    return false;
}

void ScriptPlayer::fire(Machine& machine, const ScriptEvent& event) {
    using Action = ScriptEvent::Action;
    moved_at_ = machine.clock.now();
    switch (event.action) {
        case Action::Key:
            fire_key(machine, event.key);
            break;
        case Action::Text:
            text_left_ = event.key;
            push_waiting_text(machine, KeyBuffer::capacity);
            break;
        case Action::Stick:
            machine.joystick.set_position(event.x, event.y);
            if (listener_) {
                InputEvent input{InputEvent::Kind::Stick, "", event.x, event.y, false};
                listener_->input(machine.clock.now(), input);
            }
            break;
        case Action::Button:
            machine.joystick.set_trigger(event.held);
            if (listener_) {
                InputEvent input{InputEvent::Kind::Button, "", 0, 0, event.held};
                listener_->input(machine.clock.now(), input);
            }
            break;
        case Action::Shot:
            write_png(path_of(event.key), machine.video);
            break;
        case Action::Quit:
            throw RunEnded{};
    }
}

void ScriptPlayer::fire_key(Machine& machine, const std::string& key) {
    machine.keyboard.push(key);
    // A text reaches the listener as single keys: "ab" is told as two Key events.
    if (listener_) listener_->input(machine.clock.now(), {InputEvent::Kind::Key, key, 0, 0, false});
}

// Presses the waiting keys of a text while the buffer has room, at most that many.
// True once the whole text is in.
bool ScriptPlayer::push_waiting_text(Machine& machine, std::size_t at_most) {
    std::size_t pushed = 0;
    while (!text_left_.empty() && pushed < at_most && !machine.keyboard.full()) {
        fire_key(machine, std::string(1, text_left_.front()));
        text_left_.remove_prefix(1);
        ++pushed;
        // Each key that goes in restarts the hour, so a long text is given up only when no key has
        // found room for that long.
        moved_at_ = machine.clock.now();
    }
    return text_left_.empty();
}

}  // namespace kib
