// The command line.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

// A command line the program cannot run with (exit status 2, one line on stderr).
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;
    bool version = false;
    int scale = 0;  // 0: the largest that fits the desktop
    bool fullscreen = false;
    bool no_aspect = false;
    bool mute = false;
    double speed = 1;
    std::filesystem::path hiscores = "HS.DAT";
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> play;
    bool headless = false;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> state;
    bool no_flash = false;
};

// The arguments after the program name. Throws UsageError for an unknown option, a
// missing or bad value, or --headless without --play. "--NAME VALUE" and "--NAME=VALUE"
// both work.
Options parse_options(const std::vector<std::string_view>& args);

// The option list printed by --help.
std::string usage_text();

// The one line a usage error ends the program with, pointing to --help:
// "kib: unknown option '--x' (see kib --help)", without the line end.
std::string usage_error_line(const UsageError& error);

}  // namespace kib
