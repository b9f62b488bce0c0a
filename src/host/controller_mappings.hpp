// Controller mappings: a file in SDL's database format, named by the settings
// (controller_mappings), for controllers SDL does not know. The program reads it itself,
// bounded and without waiting, and hands its text to the window system.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kib {

// The largest mappings file taken: SDL's own database of every controller is a fraction.
inline constexpr std::size_t controller_mappings_bound = std::size_t{1} << 20;

// The text of the mappings file, read whole, or nothing when none is named. One that
// cannot be used (missing, no regular file, over the bound, unreadable) costs only the
// controllers it maps: one line on standard error names it and says why, and there is
// no text.
std::optional<std::string> read_controller_mappings(
    const std::optional<std::filesystem::path>& file);

// The line (after "kib: ") for a mappings file whose text the window system refused.
std::string controller_mappings_refused(const std::filesystem::path& file);

}  // namespace kib
