// What the program around the game needs of the operating system, in one file for each
// system (host_system_posix.cpp, host_system_windows.cpp): where its files go, its
// arguments, files opened by any name, the console and its messages.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kib {

// Where the settings file is when --config names none: on Linux
// $XDG_CONFIG_HOME/moppler-kib/settings.toml (an absolute path, else in ~/.config), on
// Windows %APPDATA%\moppler-kib\settings.toml. Empty when the system says nowhere.
std::filesystem::path default_settings_path();

// The folder of the program's own state (the window's size and full screen): on Linux
// $XDG_STATE_HOME/moppler-kib (an absolute path, else ~/.local/state/moppler-kib), on
// Windows %LOCALAPPDATA%\moppler-kib. Empty when the system says nowhere.
std::filesystem::path program_state_folder();

// The command line, the program's name first, in UTF-8 whatever the system's own code
// page.
std::vector<std::string> program_arguments(int argc, char** argv);

// A C stream on the file a path names, whatever characters the name holds; nullptr with
// errno set when it cannot be opened.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

// The file that takes what is written and keeps nothing ("/dev/null", "NUL").
const char* null_device();

// Whether a message for the player must go into a message box: nobody sees standard
// error (started from the desktop, with no console or terminal).
bool messages_need_a_box();

// What the system needs done before anything else. On Windows: a console made for the
// program alone (started from Explorer) is let go, so that no empty console window
// stands beside the game's (messages then go into a box); standard output and
// error take the bytes as they are (no CR put before each LF), as on every other system.
// (The console's events stop a run as signals do elsewhere: host/stop_signals.hpp.)
void start_on_this_system();

}  // namespace kib
