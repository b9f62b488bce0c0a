// The disk store: the high-score file read with a size bound, and files replaced
// atomically, keeping their mode and owner.
#include "platform/disk_file.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <optional>
#include <system_error>

#include "platform/fault.hpp"
#include "platform/path_text.hpp"
#include "platform/system.hpp"
#include "platform/text_file.hpp"

namespace kib {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw FileError(text_of(path) + ": " + reason, reason);
}

[[noreturn]] void fail_to_write(const std::filesystem::path& path, const std::string& reason) {
    throw FileError("cannot write " + text_of(path) + ": " + reason, reason);
}

std::string too_large_reason() {
    return "larger than " + std::to_string(FileStore::max_size) + " bytes before its end mark";
}

// The size that counts against max_size: the bytes before the first end mark.
std::size_t data_size(std::string_view bytes) {
    return std::min(bytes.find(end_of_file_byte), bytes.size());
}

// The temporary files of a target are named ".NAME.tmp-PID-COUNT-ATTEMPT": the process
// that made one, how many it made before, and the attempt at a name no one else used.
constexpr std::string_view temporary_mark = ".tmp-";

// A name beside the target that no other writer uses.
std::filesystem::path temporary_beside(const std::filesystem::path& target, int attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + text_of(target.filename()) + std::string(temporary_mark) +
                       std::to_string(os::this_process()) + "-" + std::to_string(counter++) + "-" +
                       std::to_string(attempt);
    return target.parent_path() / path_of(name);
}

// A file temporary_beside names: the name of its target and the process that made it.
struct Temporary {
    std::string_view target;
    std::uint64_t maker = 0;
};

// The temporary a name is, when it is exactly one temporary_beside gives: a dot, the
// target's name, the mark, then three whole numbers joined by '-'.
std::optional<Temporary> temporary_named(std::string_view name) {
    const std::size_t mark = name.rfind(temporary_mark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return std::nullopt;
    const std::string_view target = name.substr(1, mark - 1);
    name.remove_prefix(mark + temporary_mark.size());
    std::array<unsigned long long, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (!name.starts_with('-')) return std::nullopt;
            name.remove_prefix(1);
        }
        if (name.empty() || name.front() < '0' || name.front() > '9') return std::nullopt;
        const auto [end, error] =
            std::from_chars(name.data(), name.data() + name.size(), numbers[i]);
        if (error != std::errc{}) return std::nullopt;
        name.remove_prefix(static_cast<std::size_t>(end - name.data()));
    }
    if (!name.empty() || numbers[0] == 0 || numbers[0] > os::largest_process_id()) {
        return std::nullopt;
    }
    return Temporary{target, numbers[0]};
}

// The first limit bytes of a file, or nothing when it does not exist. A path that is no
// regular file, or cannot be read, throws FileError. Opened without waiting, so a path
// swapped for a pipe cannot hang the game.
std::optional<std::string> read_start_of(const std::filesystem::path& path, std::size_t limit) {
    std::error_code error;
    const os::FileFacts facts = os::facts_of(path, error);
    if (error) fail(path, "cannot be read (" + error.message() + ")");
    if (facts.kind == os::FileKind::missing) return std::nullopt;
    if (facts.kind != os::FileKind::regular) fail(path, "not a regular file");
    os::ReadResult file = os::read_without_blocking(path, limit);
    if (file.status == os::ReadStatus::not_regular) fail(path, "not a regular file");
    if (file.status == os::ReadStatus::failed) {
        fail(path, "cannot be read (" + file.error.message() + ")");
    }
    return std::move(file.bytes);
}

// The file a path names: a symbolic link is followed so that the link stays, also when
// the file it points to does not exist yet (the first save then creates that file).
std::filesystem::path file_behind(const std::filesystem::path& path) {
    constexpr int longest_chain = 40;
    std::filesystem::path file = path;
    std::error_code error;
    for (int link = 0; link < longest_chain && std::filesystem::is_symlink(file, error); ++link) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) return path;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// The folder a file stands in: "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// What stands at a target now: nothing, or a regular file the owner may write.
std::optional<os::FileFacts> replaceable_file(const std::filesystem::path& path,
                                              const std::filesystem::path& target) {
    std::error_code error;
    const os::FileFacts old = os::facts_of(target, error);
    if (error) fail_to_write(path, error.message());
    if (old.kind == os::FileKind::missing) return std::nullopt;
    if (old.kind != os::FileKind::regular) fail_to_write(path, "not a regular file");
    // The mode decides, not the access the runner has: root too leaves a read-only file.
    if (old.read_only) fail_to_write(path, "it is read-only");
    return old;
}

// A new file beside the target by a name no other writer uses; temporary names it.
os::NewFile create_temporary(const std::filesystem::path& path, const std::filesystem::path& target,
                             std::filesystem::path& temporary) {
    constexpr int attempts = 16;
    std::error_code error;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        temporary = temporary_beside(target, attempt);
        os::NewFile file = os::NewFile::create(temporary, error);
        if (file.is_open()) return file;
        if (error != std::errc::file_exists) break;
    }
    fail_to_write(path, error.message());
}

}  // namespace

// DEPARTURE(hiscore-load-limits): a path that is no regular file, cannot be read or holds
// more than max_size bytes before its end mark throws FileError (one line, exit 1) before
// anything is written.
std::optional<std::string> FileStore::read(const std::filesystem::path& path) {
    // One byte more than the data may hold: an end mark among them ends the data in time,
    // and what follows the mark is never read.
    std::optional<std::string> bytes = read_start_of(path, max_size + 1);
    if (bytes && data_size(*bytes) > max_size) fail(path, too_large_reason());
    return bytes;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t bound) {
    // One byte more tells a file over the bound, whose rest is never read.
    std::optional<std::string> bytes = read_start_of(path, bound + 1);
    if (bytes && bytes->size() > bound) fail(path, "larger than " + size_text(bound));
    return bytes;
}

std::string size_text(std::size_t bytes) {
    constexpr std::size_t kib = 1024;
    constexpr std::size_t mib = kib * kib;
    if (bytes != 0 && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    if (bytes != 0 && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

void check_replaceable(const std::filesystem::path& path) {
    const std::filesystem::path target = file_behind(path);
    if (replaceable_file(path, target)) return;
    std::error_code error;
    const os::FileFacts folder = os::facts_of(folder_of(target), error);
    if (!error && folder.kind == os::FileKind::missing) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    } else if (!error && folder.kind != os::FileKind::folder) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) fail_to_write(path, error.message());
}

void remove_stale_temporaries(const std::filesystem::path& path) {
    const std::filesystem::path target = file_behind(path);
    const std::string name = text_of(target.filename());
    remove_stale_temporaries_in(
        folder_of(target), [&name](std::string_view target_name) { return target_name == name; });
}

void remove_stale_temporaries_in(const std::filesystem::path& folder,
                                 const std::function<bool(std::string_view name)>& is_target) {
    constexpr auto stale_age = std::chrono::hours(1);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = text_of(entry->path().filename());
        const std::optional<Temporary> temporary = temporary_named(name);
        std::error_code unreadable;
        if (!temporary || !is_target(temporary->target) ||
            entry->symlink_status(unreadable).type() != std::filesystem::file_type::regular) {
            continue;
        }
        const std::optional<std::chrono::nanoseconds> age = os::age_of(entry->path());
        if (!age) continue;
        if (os::process_runs(temporary->maker) && *age <= stale_age) continue;
        std::filesystem::remove(entry->path(), unreadable);
    }
}

// DEPARTURE(atomic-save): a temporary file beside the target, flushed to the disk and
// renamed over it, so a crash or a full disk never leaves a damaged or missing high-score
// table; the table keeps its mode and owner, and a table the player made read-only is
// left alone.
void replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = file_behind(path);
    const std::optional<os::FileFacts> old = replaceable_file(path, target);

    std::filesystem::path temporary;
    os::NewFile file = create_temporary(path, target, temporary);

    auto give_up = [&](const std::error_code& cause) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        fail_to_write(path, cause.message());
    };
    if (old) {
        if (const std::error_code cause = file.take_mode_and_owner(*old)) give_up(cause);
    }
    if (const std::error_code cause = file.write(bytes)) give_up(cause);
    if (const std::error_code cause = file.finish()) give_up(cause);
    if (const std::error_code cause = os::replace(temporary, target)) give_up(cause);
}

// Nothing is written that the next start would refuse to read.
void FileStore::write_atomic(const std::filesystem::path& path, std::string_view bytes) {
    if (data_size(bytes) > max_size) fail_to_write(path, "it would be " + too_large_reason());
    replace_file(path, bytes);
}

// DEPARTURE(merged-save): two games may end at once. The save locks the table file itself
// (no lock file beside it), makes sure the file it locked is still the one at the path (a
// save that finished meanwhile renamed a new one there: that one is locked instead),
// reads the table on disk again and writes what the change makes of it, then lets the
// lock go. A table that cannot be locked (gone, unreadable, held too long) is written as
// the change makes it of nothing, the save's own faults reported as ever.
std::string FileStore::write_merged(const std::filesystem::path& path, const Merge& merge) {
    constexpr auto patience = std::chrono::seconds(5);
    constexpr int attempts = 20;
    const std::filesystem::path target = file_behind(path);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::error_code error;
        const os::FileLock lock = os::FileLock::take(target, patience, error);
        if (error) break;
        if (!lock.still_at(target)) continue;
        std::optional<std::string> on_disk;
        try {
            on_disk = read(path);
        } catch (const FileError&) {
            // No table there now: the change makes one of nothing.
        }
        const std::string bytes = merge(on_disk);
        write_atomic(path, bytes);
        return bytes;
    }
    const std::string bytes = merge(std::nullopt);
    write_atomic(path, bytes);
    return bytes;
}

}  // namespace kib
