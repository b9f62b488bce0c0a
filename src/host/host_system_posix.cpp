// The program's place in a POSIX system: the XDG folders, the terminal, /dev/null.
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "host/host_system.hpp"
#include "host/settings.hpp"

namespace kib {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

constexpr std::string_view program_folder = "moppler-kib";

}  // namespace

std::filesystem::path default_settings_path() {
    return default_settings_path(environment("XDG_CONFIG_HOME"), environment("HOME"));
}

std::filesystem::path program_state_folder() {
    // A relative $XDG_STATE_HOME is not to be used.
    const std::filesystem::path state_home(environment("XDG_STATE_HOME"));
    if (state_home.is_absolute()) return state_home / program_folder;
    const std::string_view home = environment("HOME");
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "state" / program_folder;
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
