// Reads any bytes as an input script: from one string, in pieces of sizes the input
// chooses, and as a file through the loader. The reader must never crash or hang, and
// must either refuse the text with one short printable "FILE:LINE: ..." message or give
// events that make sense; the three ways must agree; every timed input event it gives,
// written out as a recording line, reads back as the same event.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "host/input.hpp"
#include "host/recorder.hpp"
#include "host/script.hpp"
#include "support/temp_folder.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

using kib::ScriptEvent;
using kib::ScriptEvents;

void check_sense(const ScriptEvent& e) {
    check(e.line >= 1);
    check(e.time >= 0);
    if (e.when == ScriptEvent::When::Tick) check(e.tick >= 1);
    if (e.when == ScriptEvent::When::Screen) check(!e.screen.empty());
    if (e.action == ScriptEvent::Action::Stick) {
        check(e.x >= 0 && e.x <= 140 && e.y >= 0 && e.y <= 140);
    }
    if (e.action == ScriptEvent::Action::Key || e.action == ScriptEvent::Action::Text ||
        e.action == ScriptEvent::Action::Shot) {
        check(!e.key.empty());
    }
}

// The event as a recording would hold it, when it is one a recording can hold.
bool as_input(const ScriptEvent& e, kib::InputEvent& input) {
    switch (e.action) {
        case ScriptEvent::Action::Key:
            input = {kib::InputEvent::Kind::Key, e.key, 0, 0, false};
            return true;
        case ScriptEvent::Action::Stick:
            input = {kib::InputEvent::Kind::Stick, "", e.x, e.y, false};
            return true;
        case ScriptEvent::Action::Button:
            input = {kib::InputEvent::Kind::Button, "", 0, 0, e.held};
            return true;
        default:
            return false;
    }
}

void check_round_trip(const ScriptEvent& e) {
    kib::InputEvent input;
    if (!as_input(e, input)) return;
    std::ostringstream line;
    kib::Recorder(line).input(e.time, input);
    auto back = kib::parse_script(line.str(), "recording");
    check(back.size() == 1);
    check(back[0].when == ScriptEvent::When::Time && back[0].time == e.time);
    check(back[0].action == e.action && back[0].key == e.key && back[0].x == e.x &&
          back[0].y == e.y && back[0].held == e.held);
}

bool same_event(const ScriptEvent& a, const ScriptEvent& b) {
    return a.when == b.when && a.action == b.action && a.line == b.line && a.time == b.time &&
           a.tick == b.tick && a.screen == b.screen && a.screen_value == b.screen_value &&
           a.has_screen_value == b.has_screen_value && a.key == b.key && a.x == b.x && a.y == b.y &&
           a.held == b.held;
}

// What reading gave: the events, or the message that refused them.
struct Outcome {
    ScriptEvents events;
    std::optional<std::string> refusal;
};

bool same_outcome(const Outcome& a, const Outcome& b) {
    if (a.refusal != b.refusal || a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        if (!same_event(a.events[i], b.events[i])) return false;
    }
    return true;
}

template <typename Read>
Outcome outcome_of(Read read) {
    Outcome outcome;
    try {
        outcome.events = read();
    } catch (const kib::ScriptError& error) {
        outcome.refusal = error.what();
    }
    return outcome;
}

// A message quotes at most a short excerpt of what it refuses: one printable line.
void check_message(const std::string& message, const std::string& file_name) {
    check(message.starts_with(file_name + ":"));
    check(message.size() <= file_name.size() + 300);
    for (char c : message) {
        const auto code = static_cast<unsigned char>(c);
        check(code >= 32 && code <= 126);
    }
}

// The file the loader reads, in a folder of this process's own, removed at its end.
const std::filesystem::path& script_file() {
    static const kib::testing::TempFolder folder;
    static const std::filesystem::path file = folder / "fuzz.kib";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string name = script_file().string();

    const Outcome whole = outcome_of([&] { return kib::parse_script(text, name); });
    if (whole.refusal) {
        check_message(*whole.refusal, name);
    } else {
        for (const ScriptEvent& e : whole.events) {
            check_sense(e);
            check_round_trip(e);
        }
    }

    // In pieces: the first byte chooses their size, so lines run across them.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
    const Outcome pieces = outcome_of([&] {
        kib::ScriptReader reader(name);
        for (std::size_t at = 0; at < size; at += piece) reader.take(text.substr(at, piece));
        return reader.finish();
    });
    check(same_outcome(whole, pieces));

    std::ofstream(script_file(), std::ios::binary | std::ios::trunc) << text;
    const Outcome loaded = outcome_of([&] { return kib::load_script(script_file()); });
    check(same_outcome(whole, loaded));
    return 0;
}
