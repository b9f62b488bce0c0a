// The tests' needs of Windows: a process started and ended through CreateProcessW, its
// handle held so that its id is not given to another.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/test_system.hpp"

namespace kib::testing {

FileSizeLimit::FileSizeLimit(std::uintmax_t) {}

FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::works() {
    return false;
}

EndedProcess::EndedProcess() {
    std::wstring command = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                         nullptr, nullptr, &startup, &process) == 0) {
        throw std::runtime_error("cmd.exe cannot be started");
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    id_ = process.dwProcessId;
    handle_ = process.hProcess;
}

EndedProcess::~EndedProcess() {
    ::CloseHandle(static_cast<HANDLE>(handle_));
}

// Named after this process and a count: made only when no folder has the name yet.
std::filesystem::path fresh_folder(const std::string& prefix) {
    for (unsigned attempt = 0;; ++attempt) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
             std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
        if (::CreateDirectoryW(folder.c_str(), nullptr) != 0) return folder;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("no folder can be made in the temporary folder");
        }
    }
}

bool files_have_modes() {
    return false;
}

bool has_symbolic_links() {
    return false;
}

std::filesystem::path endless_file() {
    return {};
}

bool make_fifo(const std::filesystem::path&) {
    return false;
}

}  // namespace kib::testing
