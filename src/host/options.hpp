// The command line.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_map.hpp"
#include "host/scaling.hpp"

namespace kib {

// A command line the program cannot run with (exit status 2, one line on stderr).
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The rules of the values that the command line and the settings file share, each in
// one place. A requirement words its rule for messages: "a whole number from 0 to 100".
struct WholeNumberRule {
    int lowest;
    int highest;
    bool allows(long long value) const { return value >= lowest && value <= highest; }
    std::string requirement() const;
};
inline constexpr WholeNumberRule scale_rule{1, 32};
inline constexpr WholeNumberRule volume_rule{0, 100};
inline constexpr int default_volume = 50;

// From 1/factor to factor times as fast.
struct SpeedRule {
    int factor;
    bool allows(double value) const {  // NaN is not allowed either
        return value >= 1.0 / factor && value <= factor;
    }
    std::string requirement() const;
};
inline constexpr SpeedRule speed_rule{64};

// The picture mode of that name ("sharp", "integer", "square"), or nothing.
std::optional<PictureMode> picture_mode_named(std::string_view name);
std::string_view picture_mode_name(PictureMode mode);
inline constexpr std::string_view picture_requirement = "one of sharp, integer or square";

// Another key for one of the game's keys (the settings file's [keys] table): key_name
// as the window system names it ("A", "Keypad 5", "Left Shift"); where says where the
// file sets it ("settings.toml:7: keys.left") for a message about a name no key has.
struct KeyBinding {
    HostKey game_key = HostKey::Other;
    std::string key_name;
    std::string where;
    // The same binding wherever a file sets it.
    bool operator==(const KeyBinding& other) const {
        return game_key == other.game_key && key_name == other.key_name;
    }
};

struct Options {
    bool help = false;
    bool version = false;
    int scale = 0;  // 0: the largest that fits the desktop
    bool fullscreen = false;
    bool mute = false;
    double speed = 1;
    std::filesystem::path hiscores = "HS.DAT";
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> play;
    bool headless = false;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> state;
    bool no_flash = false;
    PictureMode picture = PictureMode::sharp;
    int volume = default_volume;  // 0 to 100, the speaker's gain (speaker_gain)
    // Settings of the window host that only the settings file holds.
    bool pause_on_focus_loss = true;
    std::optional<std::filesystem::path> controller_mappings;  // SDL's mapping database format
    std::vector<KeyBinding> key_bindings;
    // The settings file: --config FILE; load_options sets the default one when that is none.
    std::optional<std::filesystem::path> config;
};

// The arguments after the program name. Throws UsageError for an unknown option, a
// missing or bad value, or --headless without --play. "--NAME VALUE" and "--NAME=VALUE"
// both work.
Options parse_options(const std::vector<std::string_view>& args);
// The same over other options than the defaults (those of the settings file).
Options parse_options(const std::vector<std::string_view>& args, Options base);

// The option list printed by --help.
std::string usage_text();

// The one line a usage error ends the program with, pointing to --help:
// "kib: unknown option '--x' (see kib --help)", without the line end.
std::string usage_error_line(const UsageError& error);

}  // namespace kib
