// Reads any bytes as an input script. The reader must never crash or hang, and must
// either refuse the text with a "FILE:LINE: ..." message or give events that make
// sense; every timed input event it gives, written out as a recording line, reads
// back as the same event.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "host/input.hpp"
#include "host/recorder.hpp"
#include "host/script.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

using kib::ScriptEvent;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const ScriptEvent& e : kib::parse_script(text, "fuzz.kib")) {
            check_sense(e);
            check_round_trip(e);
        }
    } catch (const kib::ScriptError& error) {
        check(std::string_view(error.what()).starts_with("fuzz.kib:"));
    }
    return 0;
}
