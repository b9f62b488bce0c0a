// The operating system on Windows: handles, the wide (UTF-16) file functions that take
// every name a path holds, MoveFileExW for the one-step replacement, OpenProcess for a
// process that may still run.
#include <windows.h>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/system.hpp"

namespace kib::os {

namespace {

// The errors a player meets most, in the same words as on every other system; the rest
// in the system's own.
std::error_code error_from(DWORD code) {
    struct Known {
        DWORD code;
        std::errc meaning;
    };
    static constexpr std::array<Known, 11> known{{
        {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
        {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
        {ERROR_INVALID_NAME, std::errc::no_such_file_or_directory},
        {ERROR_ACCESS_DENIED, std::errc::permission_denied},
        {ERROR_WRITE_PROTECT, std::errc::read_only_file_system},
        {ERROR_FILE_EXISTS, std::errc::file_exists},
        {ERROR_ALREADY_EXISTS, std::errc::file_exists},
        {ERROR_DISK_FULL, std::errc::no_space_on_device},
        {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
        {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
        {ERROR_LOCK_VIOLATION, std::errc::device_or_resource_busy},
    }};
    for (const Known& k : known) {
        if (k.code == code) return std::make_error_code(k.meaning);
    }
    return {static_cast<int>(code), std::system_category()};
}

std::error_code last_error() {
    return error_from(::GetLastError());
}

HANDLE handle_of(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

constexpr std::intptr_t no_handle = -1;

// A handle closed when it goes out of scope.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  private:
    HANDLE handle_;
};

// Opened to look at or read, links followed, a folder too; never waits (a pipe that is
// busy is an error, not a wait) and lets every other user of the file go on.
HANDLE open_existing(const std::filesystem::path& path, DWORD access) {
    return ::CreateFileW(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool is_missing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

FileKind kind_of(HANDLE file, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::folder;
    return ::GetFileType(file) == FILE_TYPE_DISK ? FileKind::regular : FileKind::other;
}

std::chrono::nanoseconds since_1601(const FILETIME& time) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ticks) * 100);
}

}  // namespace

FileFacts facts_of(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    Handle file(open_existing(path, FILE_READ_ATTRIBUTES));
    if (!file.valid()) {
        const DWORD code = ::GetLastError();
        if (!is_missing(code)) error = error_from(code);
        return {};
    }
    // A device (NUL, CON, a pipe) has no file information to give.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return {FileKind::other};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file.get(), &info) == 0) {
        error = last_error();
        return {};
    }
    FileFacts facts;
    facts.kind = kind_of(file.get(), info.dwFileAttributes);
    facts.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts.mode = info.dwFileAttributes;
    return facts;
}

ReadResult read_without_blocking(const std::filesystem::path& path, std::size_t limit) {
    ReadResult result;
    Handle file(open_existing(path, GENERIC_READ));
    if (!file.valid()) {
        result.error = last_error();
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
        ::GetFileInformationByHandle(file.get(), &info) == 0 ||
        kind_of(file.get(), info.dwFileAttributes) != FileKind::regular) {
        result.status = ReadStatus::not_regular;
        return result;
    }
    result.bytes.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const DWORD asked = static_cast<DWORD>(
            std::min<std::size_t>(limit - filled, std::numeric_limits<DWORD>::max()));
        DWORD got = 0;
        if (::ReadFile(file.get(), result.bytes.data() + filled, asked, &got, nullptr) == 0) {
            result.error = last_error();
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        filled += got;
    }
    result.bytes.resize(filled);
    result.status = ReadStatus::read;
    return result;
}

NewFile NewFile::create(const std::filesystem::path& path, std::error_code& error) {
    NewFile file;
    // Others may read it, and it may be removed while it is open (a failed save removes
    // it before closing it).
    const HANDLE made = ::CreateFileW(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        error = last_error();
        return file;
    }
    error.clear();
    file.handle_ = reinterpret_cast<std::intptr_t>(made);
    return file;
}

NewFile::NewFile(NewFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = no_handle;
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = no_handle;
    }
    return *this;
}

NewFile::~NewFile() {
    close();
}

void NewFile::close() {
    if (handle_ != no_handle) ::CloseHandle(handle_of(handle_));
    handle_ = no_handle;
}

bool NewFile::is_open() const {
    return handle_ != no_handle;
}

// The attributes of the old file (hidden, archive, ...); its owner and access rights on
// Windows come from the folder, as the old file's did.
std::error_code NewFile::take_mode_and_owner(const FileFacts& old) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = old.mode == 0 ? FILE_ATTRIBUTE_NORMAL : old.mode;
    if (::SetFileInformationByHandle(handle_of(handle_), FileBasicInfo, &basic, sizeof basic) ==
        0) {
        return last_error();
    }
    return {};
}

std::error_code NewFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD asked = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (::WriteFile(handle_of(handle_), bytes.data(), asked, &written, nullptr) == 0) {
            return last_error();
        }
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code NewFile::finish() {
    const HANDLE file = handle_of(handle_);
    handle_ = no_handle;
    if (::FlushFileBuffers(file) == 0) {
        const std::error_code error = last_error();
        ::CloseHandle(file);
        return error;
    }
    if (::CloseHandle(file) == 0) return last_error();
    return {};
}

// The rename is written through to the disk before it returns.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return last_error();
    }
    return {};
}

std::uint64_t this_process() {
    return ::GetCurrentProcessId();
}

std::uint64_t largest_process_id() {
    return std::numeric_limits<DWORD>::max();
}

bool process_runs(std::uint64_t process) {
    const HANDLE opened = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                        static_cast<DWORD>(process));
    if (opened == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    Handle running(opened);
    DWORD code = 0;
    if (::GetExitCodeProcess(running.get(), &code) == 0) return true;
    return code == STILL_ACTIVE && ::WaitForSingleObject(running.get(), 0) == WAIT_TIMEOUT;
}

std::optional<std::chrono::nanoseconds> age_of(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) {
        return std::nullopt;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return since_1601(now) - since_1601(data.ftLastWriteTime);
}

}  // namespace kib::os
