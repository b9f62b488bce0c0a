// The program's place in Windows: the folders of %APPDATA% and %LOCALAPPDATA%, the
// command line in UTF-16, the console.
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/host_system.hpp"

namespace kib {

namespace {

constexpr std::string_view program_folder = "moppler-kib";

// An environment variable as a path; empty when it is not set or not absolute.
std::filesystem::path folder_from_environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr) return {};
    const std::filesystem::path folder(value);
    return folder.is_absolute() ? folder : std::filesystem::path{};
}

std::string utf8_from(const wchar_t* wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

std::wstring wide_from(const char* text) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}

// The console Windows made for this program alone, as it does for a console program
// started from Explorer: nobody started it from a shell.
bool console_of_its_own() {
    if (::GetFileType(::GetStdHandle(STD_ERROR_HANDLE)) != FILE_TYPE_CHAR) return false;
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

std::filesystem::path default_settings_path() {
    const std::filesystem::path roaming = folder_from_environment(L"APPDATA");
    if (roaming.empty()) return {};
    return roaming / program_folder / "settings.toml";
}

std::filesystem::path program_state_folder() {
    const std::filesystem::path local = folder_from_environment(L"LOCALAPPDATA");
    if (local.empty()) return {};
    return local / program_folder;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.push_back(utf8_from(wide[i]));
    ::LocalFree(wide);
    return words;
}

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
    return ::_wfopen(path.c_str(), wide_from(mode).c_str());
}

const char* null_device() {
    return "NUL";
}

// Started from Explorer, the program has a console of its own that nobody looks at (it
// is let go at the start) or none at all; started from a console, it shares that console
// with the shell, or its standard error goes to a file or a pipe.
bool messages_need_a_box() {
    return ::GetConsoleWindow() == nullptr &&
           ::GetFileType(::GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_UNKNOWN;
}

void start_on_this_system() {
    if (console_of_its_own()) ::FreeConsole();
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace kib
