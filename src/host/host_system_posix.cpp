// The program's place in a POSIX system: the XDG folders, the terminal, /dev/null.
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "host/host_system.hpp"

namespace kib {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

constexpr std::string_view program_folder = "moppler-kib";

// The program's folder in one of the XDG base folders: in $VARIABLE when that is an
// absolute path (a relative one is not to be used), else in $HOME/fallback. Empty when
// there is neither.
std::filesystem::path program_folder_in(const char* variable, std::string_view fallback) {
    const std::filesystem::path base(environment(variable));
    if (base.is_absolute()) return base / program_folder;
    const std::string_view home = environment("HOME");
    if (home.empty()) return {};
    return std::filesystem::path(home) / fallback / program_folder;
}

}  // namespace

std::filesystem::path default_settings_path() {
    const std::filesystem::path folder = program_folder_in("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : folder / "settings.toml";
}

std::filesystem::path program_state_folder() {
    return program_folder_in("XDG_STATE_HOME", ".local/state");
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

const char* null_device() {
    return "/dev/null";
}

// The desktop entry's launcher sets KIB_DESKTOP=1; from a terminal the line is seen there.
bool messages_need_a_box() {
    return environment("KIB_DESKTOP") == "1" && ::isatty(STDERR_FILENO) == 0;
}

// Signals come as signals here, and the standard streams take bytes as they are.
void start_on_this_system() {}

}  // namespace kib
