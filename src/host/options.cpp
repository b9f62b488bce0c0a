// The command line: one rule per option (its value, its check, its help line), the
// parser and the usage text printed by --help.
#include "host/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <system_error>

#include "host/messages.hpp"
#include "platform/number_text.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

[[noreturn]] void refuse(std::string_view option, std::string_view requirement,
                         std::string_view text) {
    throw UsageError(std::string(option) + " needs " + std::string(requirement) + ", not " +
                     quoted_excerpt(text));
}

int whole_number_value(const WholeNumberRule& rule, std::string_view option,
                       std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !rule.allows(value)) {
        refuse(option, rule.requirement(), text);
    }
    return value;
}

double speed_value(std::string_view option, std::string_view text) {
    double value = 0;
    auto [end, ec] = kib::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !speed_rule.allows(value)) {
        refuse(option, speed_rule.requirement(), text);
    }
    return value;
}

PictureMode picture_value(std::string_view option, std::string_view text) {
    const std::optional<PictureMode> mode = picture_mode_named(text);
    if (!mode) refuse(option, picture_requirement, text);
    return *mode;
}

std::filesystem::path path_value(std::string_view option, std::string_view text) {
    if (text.empty()) throw UsageError(std::string(option) + " needs a file name");
    return path_of(text);
}

struct OptionRule {
    std::string_view name;
    std::string_view value_name;  // empty: a switch without a value
    std::string_view help;
    std::function<void(Options&, std::string_view option, std::string_view value)> apply;
};

const std::array<OptionRule, 18>& option_rules() {
    static const std::array<OptionRule, 18> rules = {{
        {"--help", "", "print these options and exit",
         [](Options& o, auto, auto) { o.help = true; }},
        {"-h", "", "the same as --help", [](Options& o, auto, auto) { o.help = true; }},
        {"--version", "", "print the version and exit",
         [](Options& o, auto, auto) { o.version = true; }},
        {"--scale", "N", "window scale (default: the largest that fits the desktop)",
         [](Options& o, auto n, auto v) { o.scale = whole_number_value(scale_rule, n, v); }},
        {"--fullscreen", "", "start in full screen",
         [](Options& o, auto, auto) { o.fullscreen = true; }},
        {"--no-aspect", "", "square pixels instead of 4:3 (the same as --picture square)",
         [](Options& o, auto, auto) { o.picture = PictureMode::square; }},
        {"--picture", "MODE", "sharp (default), integer or square",
         [](Options& o, auto n, auto v) { o.picture = picture_value(n, v); }},
        {"--mute", "", "no audio device is opened (the game's sound flag is untouched)",
         [](Options& o, auto, auto) { o.mute = true; }},
        {"--volume", "N", "the sound's volume, 0 to 100 (default 50)",
         [](Options& o, auto n, auto v) { o.volume = whole_number_value(volume_rule, n, v); }},
        {"--speed", "F", "run F times as fast, 1/64 to 64 (default 1)",
         [](Options& o, auto n, auto v) { o.speed = speed_value(n, v); }},
        {"--hiscores", "PATH", "the high-score file (default ./HS.DAT)",
         [](Options& o, auto n, auto v) { o.hiscores = path_value(n, v); }},
        {"--record", "FILE", "write every input event to FILE in the input-script format",
         [](Options& o, auto n, auto v) { o.record = path_value(n, v); }},
        {"--play", "FILE", "take input from FILE (a recording or a hand-written script)",
         [](Options& o, auto n, auto v) { o.play = path_value(n, v); }},
        {"--headless", "", "no window, no audio, no sleeping; ends when the script ends",
         [](Options& o, auto, auto) { o.headless = true; }},
        {"--trace", "FILE", "write one JSON line per main tick and per screen change",
         [](Options& o, auto n, auto v) { o.trace = path_value(n, v); }},
        {"--state", "FILE", "write the game state as JSON when the program ends",
         [](Options& o, auto n, auto v) { o.state = path_value(n, v); }},
        {"--no-flash", "", "no full-screen colour flashing during the room-4 award",
         [](Options& o, auto, auto) { o.no_flash = true; }},
        {"--config", "FILE", "the settings file (default: in $XDG_CONFIG_HOME/moppler-kib)",
         [](Options& o, auto n, auto v) { o.config = path_value(n, v); }},
    }};
    return rules;
}

const OptionRule& find_rule(std::string_view name) {
    const auto& rules = option_rules();
    auto rule = std::find_if(rules.begin(), rules.end(),
                             [&](const OptionRule& r) { return r.name == name; });
    if (rule == rules.end()) {
        if (name.starts_with("-")) throw UsageError("unknown option " + quoted_excerpt(name));
        throw UsageError("unexpected argument " + quoted_excerpt(name));
    }
    return *rule;
}

}  // namespace

std::string WholeNumberRule::requirement() const {
    return "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

std::string SpeedRule::requirement() const {
    return "a number from 1/" + std::to_string(factor) + " to " + std::to_string(factor);
}

namespace {

constexpr std::array<std::pair<std::string_view, PictureMode>, 3> picture_modes = {{
    {"sharp", PictureMode::sharp},
    {"integer", PictureMode::integer},
    {"square", PictureMode::square},
}};

}  // namespace

std::optional<PictureMode> picture_mode_named(std::string_view name) {
    for (const auto& [mode_name, mode] : picture_modes) {
        if (mode_name == name) return mode;
    }
    return std::nullopt;
}

std::string_view picture_mode_name(PictureMode mode) {
    for (const auto& [mode_name, named] : picture_modes) {
        if (named == mode) return mode_name;
    }
    return {};
}

Options parse_options(const std::vector<std::string_view>& args) {
    return parse_options(args, Options{});
}

Options parse_options(const std::vector<std::string_view>& args, Options base) {
    Options options = std::move(base);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inline_value;
        if (auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            inline_value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        const OptionRule& rule = find_rule(arg);
        if (rule.value_name.empty()) {
            if (inline_value) throw UsageError(std::string(arg) + " takes no value");
            rule.apply(options, arg, {});
            continue;
        }
        if (!inline_value) {
            if (i + 1 == args.size()) {
                throw UsageError(std::string(arg) + " needs a value: " + std::string(arg) + " " +
                                 std::string(rule.value_name));
            }
            inline_value = args[++i];
        }
        rule.apply(options, arg, *inline_value);
    }
    if (options.headless && !options.play && !options.help && !options.version) {
        throw UsageError("--headless needs an input script: --play FILE");
    }
    return options;
}

// The keys the window keeps for itself, and how to play without a controller.
constexpr std::string_view window_keys_text =
    "\n"
    "keys of the window:\n"
    "  F11, Alt+Enter      full screen or back to a window\n"
    "  F12                 save a screenshot (kib-0001.png, ... in the current folder)\n"
    "  Pause               pause; any key goes on (losing focus pauses too)\n"
    "  F9, F10             volume down, up (also the keyboard's volume keys)\n"
    "\n"
    "The game starts in joystick control. With no controller attached the arrow keys\n"
    "and Space are the joystick and its trigger while held; C at the menu switches to\n"
    "keyboard control. A controller's Start plays, Y views the high scores, Back is Esc.\n";

std::string usage_text() {
    std::string text = "usage: kib [options]\n";
    for (const OptionRule& rule : option_rules()) {
        std::string left = std::string(rule.name);
        if (!rule.value_name.empty()) left.append(" ").append(rule.value_name);
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        text += "  " + left + std::string(rule.help) + "\n";
    }
    text += window_keys_text;
    return text;
}

std::string usage_error_line(const UsageError& error) {
    std::string line = "kib: " + std::string(error.what()) + " (see kib --help)";
    // A value quoted from the command line may hold line ends of its own.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

}  // namespace kib
