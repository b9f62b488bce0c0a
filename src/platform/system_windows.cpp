// The operating system on Windows: handles, the wide (UTF-16) file functions that take
// every name a path holds, MoveFileExW for the one-step replacement, OpenProcess for a
// process that may still run, overlapped writes for streams, a named semaphore for the
// lock.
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
    static constexpr std::array<Known, 14> known{{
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
        {ERROR_BROKEN_PIPE, std::errc::broken_pipe},
        {ERROR_NO_DATA, std::errc::broken_pipe},  // the pipe is being closed
        {ERROR_OPERATION_ABORTED, std::errc::interrupted},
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
// Windows refuses for a moment a file that another program holds open or is renaming
// over (another game saving the table, a virus scanner): such a step is tried again, for
// a second at most. try_once returns whether it worked.
template <typename Step>
bool while_held_open(Step try_once) {
    constexpr int attempts = 50;
    constexpr DWORD pause_ms = 20;
    for (int attempt = 1;; ++attempt) {
        if (try_once()) return true;
        const DWORD code = ::GetLastError();
        const bool held_open = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        if (!held_open || attempt == attempts) return false;
        ::Sleep(pause_ms);
    }
}

HANDLE open_existing(const std::filesystem::path& path, DWORD access) {
    HANDLE file = INVALID_HANDLE_VALUE;
    while_held_open([&] {
        file = ::CreateFileW(path.c_str(), access,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    return file;
}

bool is_missing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

FileKind kind_of(HANDLE file, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::folder;
    return ::GetFileType(file) == FILE_TYPE_DISK ? FileKind::regular : FileKind::other;
}

// Where a file is: its volume and its index on that volume, which a file renamed over
// it does not share.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

std::optional<FileIdentity> identity_of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0) return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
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

// The rename is written through to the disk before it returns. Windows renames nothing
// over a file that is open: one that another program has open for a moment is tried again.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    const bool renamed = while_held_open([&] {
        return ::MoveFileExW(from.c_str(), to.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    return renamed ? std::error_code{} : error_from(::GetLastError());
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

// An overlapped handle, so that a write into a pipe that is full can be waited for and
// given up; a regular file is written at the offset kept beside it. A file, a pipe's
// other end, a device: opened when it is there, a file made when it is not.
StreamFile StreamFile::open(const std::filesystem::path& path, bool, std::error_code& error) {
    StreamFile file;
    const HANDLE opened = ::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        error = folder ? std::make_error_code(std::errc::is_a_directory) : error_from(code);
        return file;
    }
    file.handle_ = reinterpret_cast<std::intptr_t>(opened);
    file.regular_ = ::GetFileType(opened) == FILE_TYPE_DISK;
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    FILE_END_OF_FILE_INFO emptied{};
    if (event == nullptr ||
        (file.regular_ &&
         ::SetFileInformationByHandle(opened, FileEndOfFileInfo, &emptied, sizeof emptied) == 0)) {
        error = last_error();
        if (event != nullptr) ::CloseHandle(event);
        file.close();
        return file;
    }
    file.event_ = reinterpret_cast<std::intptr_t>(event);
    error.clear();
    return file;
}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : handle_(other.handle_),
      regular_(other.regular_),
      event_(other.event_),
      end_(other.end_),
      waits_(other.waits_) {
    other.handle_ = no_handle;
    other.event_ = 0;
}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        regular_ = other.regular_;
        event_ = other.event_;
        end_ = other.end_;
        waits_ = other.waits_;
        other.handle_ = no_handle;
        other.event_ = 0;
    }
    return *this;
}

StreamFile::~StreamFile() {
    close();
}

bool StreamFile::is_open() const {
    return handle_ != no_handle;
}

// Windows promises no size a pipe takes whole: the pieces are of whole lines up to the
// size POSIX systems promise, so that a write given up leaves whole lines before it.
std::size_t StreamFile::whole_write_limit() {
    return 4096;
}

// A regular file's write is waited for to its end. A pipe's waits for room, until an APC
// comes to this thread (what a signal is elsewhere) or, once writes do not wait, not at
// all; a write given up before a byte went out is the error.
std::size_t StreamFile::write_some(std::string_view bytes, std::error_code& error) {
    error.clear();
    const HANDLE file = handle_of(handle_);
    OVERLAPPED written{};
    written.hEvent = handle_of(event_);
    written.Offset = static_cast<DWORD>(end_);
    written.OffsetHigh = static_cast<DWORD>(end_ >> 32);
    const DWORD asked =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
    if (::WriteFile(file, bytes.data(), asked, nullptr, &written) == 0) {
        if (::GetLastError() != ERROR_IO_PENDING) {
            error = last_error();
            return 0;
        }
        if (!regular_) {
            const DWORD waited =
                waits_ ? ::WaitForSingleObjectEx(written.hEvent, INFINITE, TRUE) : WAIT_TIMEOUT;
            if (waited != WAIT_OBJECT_0) ::CancelIoEx(file, &written);
        }
    }
    DWORD sent = 0;
    if (::GetOverlappedResult(file, &written, &sent, TRUE) == 0 && sent == 0) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_OPERATION_ABORTED && !waits_) {
            error = std::make_error_code(std::errc::resource_unavailable_try_again);
        } else {
            error = error_from(code);
        }
        return 0;
    }
    if (regular_) end_ += sent;
    return sent;
}

void StreamFile::stop_waiting() {
    waits_ = false;
}

void StreamFile::cut_back(std::uint64_t bytes) {
    if (!regular_ || end_ < bytes) return;
    FILE_END_OF_FILE_INFO cut{};
    cut.EndOfFile.QuadPart = static_cast<LONGLONG>(end_ - bytes);
    if (::SetFileInformationByHandle(handle_of(handle_), FileEndOfFileInfo, &cut, sizeof cut) !=
        0) {
        end_ -= bytes;
    }
}

std::error_code StreamFile::close() {
    if (event_ != 0) ::CloseHandle(handle_of(event_));
    event_ = 0;
    if (handle_ == no_handle) return {};
    const HANDLE file = handle_of(handle_);
    handle_ = no_handle;
    if (::CloseHandle(file) == 0) return last_error();
    return {};
}

namespace {

// The semaphore that stands for a file's lock: one name for every path to the file in
// this session (its final path, in capitals as the file system compares names), cut to
// a hash, since a name may be no longer than a path may.
std::wstring lock_name(HANDLE file, const std::filesystem::path& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, full.data(), static_cast<DWORD>(full.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFinalPathNameByHandleW(file, full.data(), static_cast<DWORD>(full.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= full.size()) {
        full = std::filesystem::absolute(path).wstring();
    } else {
        full.resize(length);
    }
    ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const wchar_t unit : full) {
        hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ULL;
    }
    std::array<wchar_t, 17> digits{};
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789abcdef"[hash & 15];
    return L"Local\\moppler-kib-lock-" + std::wstring(digits.data());
}

}  // namespace

// DEPARTURE(windows-table-lock): Windows renames no file over one that is open, so the
// lock cannot be the table file's own while the save renames its new table over it: it
// is a semaphore of the session named after the file, which every game saving it takes.
// The file is open only while it is found; still_at compares its volume and index.
FileLock FileLock::take(const std::filesystem::path& path, std::chrono::milliseconds patience,
                        std::error_code& error) {
    error.clear();
    FileLock lock;
    std::wstring name;
    {
        Handle file(open_existing(path, FILE_READ_ATTRIBUTES));
        const std::optional<FileIdentity> identity =
            file.valid() ? identity_of(file.get()) : std::nullopt;
        if (!identity) {
            error = last_error();
            return lock;
        }
        lock.volume_ = identity->volume;
        lock.index_ = identity->index;
        name = lock_name(file.get(), path);
    }
    const HANDLE semaphore = ::CreateSemaphoreW(nullptr, 1, 1, name.c_str());
    if (semaphore == nullptr) {
        error = last_error();
        return lock;
    }
    const DWORD waited = ::WaitForSingleObject(
        semaphore, static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
                       patience.count(), 0, std::numeric_limits<DWORD>::max() - 1)));
    if (waited != WAIT_OBJECT_0) {
        error = waited == WAIT_TIMEOUT ? std::make_error_code(std::errc::timed_out) : last_error();
        ::CloseHandle(semaphore);
        return lock;
    }
    lock.handle_ = reinterpret_cast<std::intptr_t>(semaphore);
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(other.handle_), volume_(other.volume_), index_(other.index_) {
    other.handle_ = no_handle;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = other.handle_;
        volume_ = other.volume_;
        index_ = other.index_;
        other.handle_ = no_handle;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    if (handle_ != no_handle) {
        ::ReleaseSemaphore(handle_of(handle_), 1, nullptr);
        ::CloseHandle(handle_of(handle_));
    }
    handle_ = no_handle;
}

bool FileLock::is_held() const {
    return handle_ != no_handle;
}

bool FileLock::still_at(const std::filesystem::path& path) const {
    if (handle_ == no_handle) return false;
    Handle file(open_existing(path, FILE_READ_ATTRIBUTES));
    const std::optional<FileIdentity> identity =
        file.valid() ? identity_of(file.get()) : std::nullopt;
    return identity && identity->volume == volume_ && identity->index == index_;
}

}  // namespace kib::os
