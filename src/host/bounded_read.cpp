// The bounded reader: the machine's own reader of whole files (opened without blocking,
// looked at as opened, read no further than the bound), with the path escaped for the
// player's terminal.
#include "host/bounded_read.hpp"

#include "host/messages.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

std::optional<std::string> read_bounded_file(const std::filesystem::path& path, std::size_t bound) {
    try {
        return read_whole_file(path, bound);
    } catch (const FileError& e) {
        throw FileError(shown_path(text_of(path)) + ": " + e.reason(), e.reason());
    }
}

}  // namespace kib
