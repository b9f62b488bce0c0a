// The layering rules of src/: which folder's files may include which headers. The
// layering_check program runs them over the real tree in CTest.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kib::layering {

// One include that goes against the layers.
struct Violation {
    std::string file;     // relative to the checked src/ folder, with '/' separators
    int line = 0;         // 1-based
    std::string include;  // as written: "model/game.hpp" or <SDL.h>, with its quotes or brackets
    std::string layer;    // the including file's layer: "platform/", "host/sdl/", ...

    bool operator==(const Violation&) const = default;
};

// The includes of one file's text that its place in src/ does not allow. `file` is the
// file's path relative to src/. A file outside every layer has each of its quoted
// includes reported, from the layer "no layer".
std::vector<Violation> check_file(std::string_view file, std::string_view text);

// Every .cpp, .hpp and .h file under `src`, in path order. Throws std::runtime_error when
// `src` is not a folder or holds no source file, so a wrong path never passes.
std::vector<Violation> check_tree(const std::filesystem::path& src);

// "src/platform/video.cpp:3: "model/game.hpp" is not allowed from platform/", the file
// shown under `shown_root`.
std::string describe(const Violation& violation, std::string_view shown_root);

}  // namespace kib::layering
