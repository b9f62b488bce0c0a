// The layering rules as code: each file's layer from its folder, each include's layer
// from its path, and the table of which layer may include which.
#include "layering.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kib::layering {
namespace {

// The layers of src/, by folder. AppFlow is app/flow.hpp, the screen dispatcher's header,
// which the game's own layers must not include (they are what it dispatches to).
enum class Layer { Platform, App, AppFlow, Game, Host, HostSdl, HostWeb, Main, None };

std::string_view first_part(std::string_view path) {
    return path.substr(0, path.find('/'));
}

std::string_view after_first_part(std::string_view path) {
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
}

bool is_game_folder(std::string_view folder) {
    return folder == "play" || folder == "progress" || folder == "screens";
}

// host/x.hpp is the host layer, host/sdl/... and host/web/... are the hosts; any other
// folder under host/ is no layer.
Layer host_layer(std::string_view rest) {
    if (rest.find('/') == std::string_view::npos) return Layer::Host;
    const auto folder = first_part(rest);
    if (folder == "sdl") return Layer::HostSdl;
    if (folder == "web") return Layer::HostWeb;
    return Layer::None;
}

// A path relative to src/ that leaves its folder or is not relative at all names no layer.
bool is_plain_relative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::string_view rest = path;
    while (true) {
        const auto part = first_part(rest);
        if (part.empty() || part == "." || part == "..") return false;
        if (part.size() == rest.size()) return true;
        rest = after_first_part(rest);
    }
}

Layer layer_of_path(std::string_view path) {
    if (!is_plain_relative(path)) return Layer::None;
    const auto folder = first_part(path);
    if (folder.size() == path.size()) return path == "main.cpp" ? Layer::Main : Layer::None;
    if (folder == "platform") return Layer::Platform;
    if (folder == "app") return Layer::App;
    if (is_game_folder(folder)) return Layer::Game;
    if (folder == "host") return host_layer(after_first_part(path));
    return Layer::None;
}

Layer layer_of_include(std::string_view path) {
    if (path == "flow/flow.hpp") return Layer::AppFlow;
    const Layer layer = layer_of_path(path);
    return layer == Layer::Main ? Layer::None : layer;
}

// Where a file sits, and so what it may include.
struct Place {
    Layer layer = Layer::None;
    bool dispatcher = false;  // app/flow.cpp, which includes every screen
    std::string name;
};

Place place_of(std::string_view file) {
    const Layer layer = layer_of_path(file);
    Place place{layer, file == "app/flow.cpp", "no layer"};
    if (place.dispatcher) {
        place.name = "app/flow.cpp";
    } else if (layer == Layer::Main) {
        place.name = "main.cpp";
    } else if (layer == Layer::HostSdl || layer == Layer::HostWeb) {
        place.name = std::string(file.substr(0, file.find('/', 5) + 1));
    } else if (layer != Layer::None) {
        place.name = std::string(first_part(file)) + "/";
    }
    return place;
}

bool quoted_allowed(const Place& from, Layer to) {
    if (to == Layer::None) return false;
    switch (from.layer) {
        case Layer::Platform:
            return to == Layer::Platform;
        case Layer::App:
            return to == Layer::Platform || to == Layer::App || to == Layer::AppFlow ||
                   (from.dispatcher && to == Layer::Game);
        case Layer::Game:
            return to == Layer::Platform || to == Layer::App || to == Layer::Game;
        case Layer::Host:
            return to != Layer::HostSdl && to != Layer::HostWeb;
        case Layer::HostSdl:
            return to != Layer::HostWeb;
        case Layer::HostWeb:
            return to != Layer::HostSdl;
        case Layer::Main:
            return true;
        case Layer::AppFlow:
        case Layer::None:
            break;
    }
    return false;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// System headers are free, except the libraries that belong to one host.
bool angle_allowed(const Place& from, std::string_view header) {
    const bool in_host =
        from.layer == Layer::Host || from.layer == Layer::HostSdl || from.layer == Layer::HostWeb;
    if (header == "SDL.h" || starts_with(header, "SDL_") || starts_with(header, "SDL2/")) {
        return from.layer == Layer::HostSdl || from.layer == Layer::Main;
    }
    if (header == "png.h" || header == "pngconf.h" || header == "pnglibconf.h") return in_host;
    if (starts_with(header, "emscripten")) return from.layer == Layer::HostWeb;
    return true;
}

// The include of one line, if it is one: its bracket and the path inside.
struct Include {
    char open = 0;
    std::string path;
};

std::string_view skip_blanks(std::string_view text) {
    const auto start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

bool include_of(std::string_view line, Include& include) {
    line = skip_blanks(line);
    if (!starts_with(line, "#")) return false;
    line = skip_blanks(line.substr(1));
    if (!starts_with(line, "include")) return false;
    line = skip_blanks(line.substr(7));
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return false;
    const char close = line.front() == '"' ? '"' : '>';
    const auto end = line.find(close, 1);
    if (end == std::string_view::npos) return false;
    include.open = line.front();
    include.path = std::string(line.substr(1, end - 1));
    return true;
}

bool is_source(const std::filesystem::path& path) {
    const auto ext = path.extension();
    return ext == ".cpp" || ext == ".hpp" || ext == ".h";
}

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<Violation> check_file(std::string_view file, std::string_view text) {
    const Place from = place_of(file);
    std::vector<Violation> found;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        Include include;
        if (!include_of(line, include)) continue;
        const bool allowed = include.open == '"'
                                 ? quoted_allowed(from, layer_of_include(include.path))
                                 : angle_allowed(from, include.path);
        if (allowed) continue;
        const std::string written =
            include.open == '"' ? "\"" + include.path + "\"" : "<" + include.path + ">";
        found.push_back({std::string(file), number, written, from.name});
    }
    return found;
}

std::vector<Violation> check_tree(const std::filesystem::path& src) {
    if (!std::filesystem::is_directory(src)) {
        throw std::runtime_error(src.string() + " is not a folder");
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
    }
    if (files.empty()) throw std::runtime_error(src.string() + " holds no source file");
    std::sort(files.begin(), files.end());
    std::vector<Violation> found;
    for (const auto& path : files) {
        const auto relative = path.lexically_relative(src).generic_string();
        auto in_file = check_file(relative, read_whole(path));
        found.insert(found.end(), in_file.begin(), in_file.end());
    }
    return found;
}

std::string describe(const Violation& violation, std::string_view shown_root) {
    std::string shown(shown_root);
    if (!shown.empty() && shown.back() != '/') shown += '/';
    return shown + violation.file + ":" + std::to_string(violation.line) + ": " +
           violation.include + " is not allowed from " + violation.layer;
}

}  // namespace kib::layering
