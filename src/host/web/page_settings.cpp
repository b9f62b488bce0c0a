// The page has no settings file: its options are those of its address alone, wherever the
// system would keep a settings file. This stands in the page for the settings file's
// reading (host/settings.cpp), which the page's link then leaves out with the TOML parser
// it needs.
#include <string>

#include "host/settings.hpp"

namespace kib {

Options load_options(const std::vector<std::string_view>& args, const std::filesystem::path&) {
    Options options = parse_options(args);
    if (options.help || options.version) return options;
    if (options.config) throw UsageError("--config: the page reads no settings file");
    return options;
}

}  // namespace kib
