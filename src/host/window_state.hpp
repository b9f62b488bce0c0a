// The window's state file (window.toml in the user's state folder): the window's size and
// full screen as the window host last left them, written by the program alone, atomically.
// The player's settings file is never written to remember the window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/settings.hpp"

namespace kib {

// Tells the player one line about a trouble that costs only the remembering.
using TellTrouble = std::function<void(const std::string& line)>;

// The text of a state file holding the window's settings that are set.
std::string window_state_text(const WindowSettings& window);

// The window in the state file, or nothing when there is no file. Throws SettingsError (a
// file that cannot be read, more than 4 KiB, or not a state file).
std::optional<WindowSettings> read_window_state(const std::filesystem::path& file);

// Writes the state file atomically, making its folder. Throws FileError.
void write_window_state(const std::filesystem::path& file, const WindowSettings& window);

// The window the last run left: the state file's (state_file may be empty: no state
// folder), or else a [window] table an earlier version wrote in the settings file, which
// is then moved to the state file (the settings file is left as it is, the table in it
// read no more). Stale temporary files beside the state file are removed first. A state
// file that cannot be used is told and costs only the remembered size.
WindowSettings remembered_window(const std::filesystem::path& state_file,
                                 const std::optional<std::filesystem::path>& settings_file,
                                 const TellTrouble& tell);

// Puts what the window tells (its size, its full screen: the parts it sets) over the
// state file's window. A failure is told and costs only the remembering.
void remember_window(const std::filesystem::path& state_file, const WindowSettings& window,
                     const TellTrouble& tell);

}  // namespace kib
