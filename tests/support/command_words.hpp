// A command line written as strings in a test, as the option parser takes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kib::testing {

inline std::vector<std::string_view> words(const std::vector<std::string>& args) {
    return {args.begin(), args.end()};
}

}  // namespace kib::testing
