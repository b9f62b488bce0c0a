// The layering rules as code: one table of the layers of src/, each with what it may
// include, and the checks of each include line against it.
#include "layering.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kib::layering {
namespace {

// The headers a layer may include in <...>, beyond its own layers' quoted ones.
enum class Headers {
    Standard,  // the C++ standard library (and the compiler's own intrinsics)
    System,    // any header of the system: the operating system, libpng
    Sdl,       // the system's and SDL2's
    Web,       // the system's and emscripten's
};

// One layer: the folder (ending in '/') or the single file it is, the folders and files
// its quoted includes may name, and its headers. The table is ordered from the bottom up.
struct Rule {
    std::string_view place;
    std::vector<std::string_view> may_include;
    Headers headers;
};

// What the operating system gives the machine sits in one file for each system: the rest
// of the core is the standard library only.
const Rule rules[] = {
    {"platform/", {"platform/"}, Headers::Standard},
    {"platform/system_posix.cpp", {"platform/"}, Headers::System},
    {"platform/system_windows.cpp", {"platform/"}, Headers::System},
    {"model/", {"platform/", "model/"}, Headers::Standard},
    {"play/", {"platform/", "model/", "play/"}, Headers::Standard},
    {"progress/", {"platform/", "model/", "play/", "progress/"}, Headers::Standard},
    {"screens/", {"platform/", "model/", "play/", "screens/"}, Headers::Standard},
    {"flow/",
     {"platform/", "model/", "play/", "progress/", "screens/", "flow/"},
     Headers::Standard},
    {"host/",
     {"platform/", "model/", "play/", "progress/", "screens/", "flow/", "host/"},
     Headers::System},
    // Each host: itself, the host layer and the core; never another host.
    {"host/sdl/",
     {"platform/", "model/", "play/", "progress/", "screens/", "flow/", "host/", "host/sdl/"},
     Headers::Sdl},
    {"host/web/",
     {"platform/", "model/", "play/", "progress/", "screens/", "flow/", "host/", "host/web/"},
     Headers::Web},
};

// The headers of the C++ standard library, C++20 and C++23, and the C library's in their
// C++ form; with the compiler's intrinsics, which are no part of the system.
constexpr std::array standard_headers = {
    "algorithm",
    "any",
    "array",
    "atomic",
    "barrier",
    "bit",
    "bitset",
    "cassert",
    "cctype",
    "cerrno",
    "cfenv",
    "cfloat",
    "charconv",
    "chrono",
    "cinttypes",
    "climits",
    "clocale",
    "cmath",
    "codecvt",
    "compare",
    "complex",
    "concepts",
    "condition_variable",
    "coroutine",
    "csetjmp",
    "csignal",
    "cstdarg",
    "cstddef",
    "cstdint",
    "cstdio",
    "cstdlib",
    "cstring",
    "ctime",
    "cuchar",
    "cwchar",
    "cwctype",
    "deque",
    "exception",
    "execution",
    "expected",
    "filesystem",
    "format",
    "forward_list",
    "fstream",
    "functional",
    "future",
    "initializer_list",
    "iomanip",
    "ios",
    "iosfwd",
    "iostream",
    "istream",
    "iterator",
    "latch",
    "limits",
    "list",
    "locale",
    "map",
    "memory",
    "memory_resource",
    "mutex",
    "new",
    "numbers",
    "numeric",
    "optional",
    "ostream",
    "print",
    "queue",
    "random",
    "ranges",
    "ratio",
    "regex",
    "scoped_allocator",
    "semaphore",
    "set",
    "shared_mutex",
    "source_location",
    "span",
    "sstream",
    "stack",
    "stacktrace",
    "stdexcept",
    "stop_token",
    "streambuf",
    "string",
    "string_view",
    "syncstream",
    "system_error",
    "thread",
    "tuple",
    "type_traits",
    "typeindex",
    "typeinfo",
    "unordered_map",
    "unordered_set",
    "utility",
    "valarray",
    "variant",
    "vector",
    "version",
    "xmmintrin.h",
    "emmintrin.h",
    "immintrin.h",
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A path relative to src/ that leaves its folder or is not relative at all names no layer.
bool is_plain_relative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::string_view rest = path;
    while (true) {
        const auto slash = rest.find('/');
        const auto part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

std::string_view folder_of(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

// The layer a file of src/ belongs to: the row of the file itself, else the row of its
// folder (a file in a folder the table does not name belongs to none).
const Rule* rule_of(std::string_view file) {
    if (!is_plain_relative(file)) return nullptr;
    for (const Rule& rule : rules) {
        if (rule.place == file) return &rule;
    }
    for (const Rule& rule : rules) {
        if (rule.place == folder_of(file)) return &rule;
    }
    return nullptr;
}

// A quoted include names a header of a layer's folder, never a single-file layer.
bool quoted_allowed(const Rule* from, std::string_view path) {
    if (from == nullptr || !is_plain_relative(path)) return false;
    const std::string_view folder = folder_of(path);
    if (folder.empty()) return false;
    return std::find(from->may_include.begin(), from->may_include.end(), folder) !=
           from->may_include.end();
}

bool is_standard(std::string_view header) {
    return std::find(standard_headers.begin(), standard_headers.end(), header) !=
           standard_headers.end();
}

bool is_sdl(std::string_view header) {
    return header == "SDL.h" || starts_with(header, "SDL_") || starts_with(header, "SDL2/");
}

bool angle_allowed(const Rule* from, std::string_view header) {
    if (from == nullptr) return false;
    if (is_standard(header)) return true;
    switch (from->headers) {
        case Headers::Standard:
            return false;
        case Headers::System:
            return !is_sdl(header) && !starts_with(header, "emscripten");
        case Headers::Sdl:
            return !starts_with(header, "emscripten");
        case Headers::Web:
            return !is_sdl(header);
    }
    return false;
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

std::string layer_name(std::string_view file) {
    const Rule* rule = rule_of(file);
    return rule == nullptr ? "no layer" : std::string(rule->place);
}

}  // namespace

std::vector<Violation> check_file(std::string_view file, std::string_view text) {
    const Rule* from = rule_of(file);
    std::vector<Violation> found;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        Include include;
        if (!include_of(line, include)) continue;
        const bool allowed = include.open == '"' ? quoted_allowed(from, include.path)
                                                 : angle_allowed(from, include.path);
        if (allowed) continue;
        const std::string written =
            include.open == '"' ? "\"" + include.path + "\"" : "<" + include.path + ">";
        found.push_back({std::string(file), number, written, layer_name(file)});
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
