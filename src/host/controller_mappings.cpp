// The controller mappings file read whole, with its bound, and the lines that say why one
// is not used.
#include "host/controller_mappings.hpp"

#include <cstdio>

#include "host/messages.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

std::string not_read(const std::filesystem::path& file, const std::string& why) {
    return "no controller mappings read from " + text_of(file) + ": " + why;
}

}  // namespace

std::optional<std::string> read_controller_mappings(
    const std::optional<std::filesystem::path>& file) {
    if (!file) return std::nullopt;
    try {
        std::optional<std::string> text = read_whole_file(*file, controller_mappings_bound);
        if (!text) print_line(stderr, "kib: " + not_read(*file, "no such file"));
        return text;
    } catch (const FileError& e) {
        print_line(stderr, "kib: " + not_read(*file, one_line(e.reason())));
        return std::nullopt;
    }
}

std::string controller_mappings_refused(const std::filesystem::path& file) {
    return not_read(file, "the window system refused them");
}

}  // namespace kib
