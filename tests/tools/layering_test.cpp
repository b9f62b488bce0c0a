// The layering check: which include each layer may make, and a whole planted tree
// reported file by file with its lines.
#include "layering.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace kib::layering {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* file;
    const char* line;
    bool allowed;
};

// A row per rule: what a layer may include, and its nearest neighbour that it may not.
const Case cases[] = {
    // The machine: itself and the standard library; the operating system in one file for
    // each system.
    {"platform/video.cpp", "#include \"platform/font.hpp\"", true},
    {"platform/video.cpp", "#include <vector>", true},
    {"platform/video.cpp", "#include <unistd.h>", false},
    {"platform/disk_file.cpp", "#include <sys/stat.h>", false},
    {"platform/text_file.cpp", "#include <fcntl.h>", false},
    {"platform/video.cpp", "#include <signal.h>", false},
    {"platform/video.cpp", "#include <windows.h>", false},
    {"platform/video.cpp", "#include <png.h>", false},
    {"platform/system_posix.cpp", "#include <unistd.h>", true},
    {"platform/system_posix.cpp", "#include \"platform/system.hpp\"", true},
    {"platform/system_posix.cpp", "#include \"model/game.hpp\"", false},
    {"platform/system_windows.cpp", "#include <windows.h>", true},
    {"platform/video.cpp", "#include \"model/game.hpp\"", false},
    // The model, then the game's folders in their order.
    {"model/game.hpp", "#include \"platform/machine.hpp\"", true},
    {"model/game.cpp", "#include \"model/rooms.hpp\"", true},
    {"model/game_state.hpp", "#include <xmmintrin.h>", true},
    {"model/game.cpp", "#include \"play/main_tick.hpp\"", false},
    {"model/rooms.cpp", "#include <sys/types.h>", false},
    {"play/main_tick.cpp", "#include \"model/game.hpp\"", true},
    {"play/main_tick.cpp", "#include \"play/keys.hpp\"", true},
    {"play/main_tick.cpp", "#include \"progress/completion.hpp\"", false},
    {"play/room_entry.cpp", "#include \"screens/screens.hpp\"", false},
    {"play/x.cpp", "#include \"host/runner.hpp\"", false},
    {"progress/death.cpp", "#include \"play/devices.hpp\"", true},
    {"progress/death.cpp", "#include \"screens/screens.hpp\"", false},
    {"progress/death.cpp", "#include \"flow/flow.hpp\"", false},
    {"progress/hiscore_file.cpp", "#include <SDL.h>", false},
    {"screens/menu.cpp", "#include \"play/robots.hpp\"", true},
    {"screens/menu.cpp", "#include \"progress/death.hpp\"", false},
    {"screens/menu.cpp", "#include \"flow/flow.hpp\"", false},
    // The flow dispatches every screen.
    {"flow/flow.cpp", "#include \"play/main_tick.hpp\"", true},
    {"flow/flow.cpp", "#include \"progress/death.hpp\"", true},
    {"flow/flow.cpp", "#include \"screens/screens.hpp\"", true},
    {"flow/flow.cpp", "#include \"host/runner.hpp\"", false},
    {"flow/flow.cpp", "#include <unistd.h>", false},
    // The host layer: the core and itself, the system, no host.
    {"host/runner.cpp", "#include \"flow/flow.hpp\"", true},
    {"host/trace.cpp", "#include \"screens/screens.hpp\"", true},
    {"host/png.cpp", "#include <png.h>", true},
    {"host/controller_watch.cpp", "#include <sys/inotify.h>", true},
    {"host/runner.cpp", "#include \"host/sdl/sdl_host.hpp\"", false},
    {"host/runner.cpp", "#include \"host/web/web_host.hpp\"", false},
    {"host/runner.cpp", "#include <SDL.h>", false},
    {"host/runner.cpp", "#include <emscripten.h>", false},
    // Each host: itself, the host layer and the core, its own library; never another host.
    {"host/sdl/sdl_host.cpp", "#include \"host/key_map.hpp\"", true},
    {"host/sdl/sdl_host.cpp", "#include \"host/sdl/sdl_audio.hpp\"", true},
    {"host/sdl/sdl_host.cpp", "#include <SDL.h>", true},
    {"host/sdl/sdl_host.cpp", "#include <SDL2/SDL_audio.h>", true},
    {"host/sdl/sdl_host.cpp", "#include \"host/web/web_host.hpp\"", false},
    {"host/sdl/sdl_host.cpp", "#include <emscripten.h>", false},
    {"host/web/web_host.cpp", "#include \"host/scaling.hpp\"", true},
    {"host/web/web_host.cpp", "#include <emscripten/emscripten.h>", true},
    {"host/web/web_host.cpp", "#include \"host/sdl/sdl_host.hpp\"", false},
    {"host/web/web_host.cpp", "#include <SDL.h>", false},
    // Paths that name no layer fail wherever they are written.
    {"host/sdl/main.cpp", "#include \"../tools/layering.hpp\"", false},
    {"play/walking.cpp", "#include \"hero.hpp\"", false},
    {"play/walking.cpp", "#include \"./hero.hpp\"", false},
    {"play/walking.cpp", "#include \"play/../host/runner.hpp\"", false},
    {"host/runner.cpp", "#include \"host/gtk/window.hpp\"", false},
    {"host/runner.cpp", "#include \"app/game.hpp\"", false},
    // A file outside every layer may include nothing, not even the standard library.
    {"host/gtk/window.cpp", "#include \"platform/video.hpp\"", false},
    {"host/gtk/window.cpp", "#include <vector>", false},
    {"tools.cpp", "#include \"platform/video.hpp\"", false},
    // However the directive is spaced, it is read.
    {"platform/video.cpp", "  #  include  \"model/game.hpp\"  // a comment", false},
    {"platform/video.cpp", "#include\t<SDL.h>", false},
};

TEST(LayeringRules, EachLayerIncludesOnlyWhatItMay) {
    for (const Case& c : cases) {
        const auto found = check_file(c.file, std::string(c.line) + "\n");
        EXPECT_EQ(found.empty(), c.allowed) << c.file << ": " << c.line;
    }
}

TEST(LayeringRules, OnlyIncludeDirectivesAreRead) {
    const char* text =
        "// #include \"model/game.hpp\" in a comment\n"
        "#define NAME \"model/game.hpp\"\n"
        "#pragma once\n"
        "const char* include = \"#include\";\n";
    EXPECT_TRUE(check_file("platform/video.cpp", text).empty());
}

TEST(LayeringRules, ReportsTheLineTheIncludeAndTheLayer) {
    const auto found = check_file("platform/video.cpp",
                                  "// The framebuffer.\n"
                                  "#include \"platform/video.hpp\"\r\n"
                                  "\n"
                                  "#include \"model/game.hpp\"\r\n"
                                  "#include <SDL.h>");  // no final line feed
    const std::vector<Violation> expected = {
        {"platform/video.cpp", 4, "\"model/game.hpp\"", "platform/"},
        {"platform/video.cpp", 5, "<SDL.h>", "platform/"},
    };
    EXPECT_EQ(found, expected);
}

TEST(LayeringRules, NamesEachLayerByItsFolder) {
    const std::pair<const char*, const char*> files[] = {
        {"platform/video.cpp", "platform/"},
        {"platform/system_posix.cpp", "platform/system_posix.cpp"},
        {"model/game.cpp", "model/"},
        {"flow/flow.cpp", "flow/"},
        {"play/walking.cpp", "play/"},
        {"progress/death.cpp", "progress/"},
        {"screens/menu.cpp", "screens/"},
        {"host/runner.cpp", "host/"},
        {"host/sdl/sdl_host.cpp", "host/sdl/"},
        {"host/web/web_host.cpp", "host/web/"},
        {"main.cpp", "no layer"},
        {"host/gtk/window.cpp", "no layer"},
        {"app/game.cpp", "no layer"},
    };
    for (const auto& [file, layer] : files) {
        const auto found = check_file(file, "#include \"../x.hpp\"\n");
        ASSERT_EQ(found.size(), 1u) << file;
        EXPECT_EQ(found[0].layer, layer) << file;
    }
}

// A src/ folder of its own, removed at the end.
class LayeringTree : public ::testing::Test {
  protected:
    void write(const std::string& file, const std::string& text) {
        const auto path = src_ / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A small tree in the real layout whose every include is allowed.
    void write_clean_tree() {
        write("platform/video.hpp", "#pragma once\n#include <cstdint>\n");
        write("platform/video.cpp", "#include \"platform/video.hpp\"\n\n#include <cstring>\n");
        write("platform/system_posix.cpp",
              "#include <unistd.h>\n#include \"platform/video.hpp\"\n");
        write("model/game.hpp", "#pragma once\n#include \"platform/video.hpp\"\n");
        write("play/main_tick.hpp", "#pragma once\n#include \"model/game.hpp\"\n");
        write("progress/death.hpp", "#pragma once\n#include \"play/main_tick.hpp\"\n");
        write("screens/screens.hpp", "#pragma once\n#include \"play/main_tick.hpp\"\n");
        write("flow/flow.hpp", "#pragma once\n#include \"model/game.hpp\"\n");
        write("flow/flow.cpp",
              "#include \"flow/flow.hpp\"\n"
              "#include \"play/main_tick.hpp\"\n"
              "#include \"progress/death.hpp\"\n"
              "#include \"screens/screens.hpp\"\n");
        write("host/runner.hpp", "#pragma once\n#include \"flow/flow.hpp\"\n");
        write("host/png.cpp", "#include <png.h>\n#include \"host/runner.hpp\"\n");
        write("host/sdl/sdl_host.cpp", "#include <SDL.h>\n#include \"host/runner.hpp\"\n");
        write("host/web/web_host.cpp", "#include <emscripten.h>\n#include \"host/runner.hpp\"\n");
        write("notes.txt", "#include \"../anything\"\n");  // not a source file
    }

    std::vector<std::string> report() const {
        std::vector<std::string> lines;
        for (const auto& violation : check_tree(src_)) lines.push_back(describe(violation, "src"));
        return lines;
    }

    kib::testing::TempFolder root_;
    const fs::path src_ = root_ / "src";
};

TEST_F(LayeringTree, CleanTreePasses) {
    write_clean_tree();
    EXPECT_EQ(report(), std::vector<std::string>{});
}

// One planted include of each kind: a system header in the machine, a host including
// another, the game's folders against their order, a path that names no layer.
TEST_F(LayeringTree, ReportsEveryPlantedIncludeWithItsFileAndLine) {
    write_clean_tree();
    write("platform/video.cpp",
          "#include \"platform/video.hpp\"\n"
          "\n"
          "#include <unistd.h>\n");
    write("host/web/web_host.cpp", "#include <emscripten.h>\n#include \"host/sdl/sdl_host.hpp\"\n");
    write("play/x.cpp", "#include \"play/main_tick.hpp\"\n#include \"screens/screens.hpp\"\n");
    write("screens/menu.cpp",
          "// The menu.\n#include \"screens/screens.hpp\"\n#include \"progress/death.hpp\"\n");
    write("host/sdl/sdl_host.cpp", "#include <SDL.h>\n#include \"../play/x.hpp\"\n");
    const std::vector<std::string> expected = {
        "src/host/sdl/sdl_host.cpp:2: \"../play/x.hpp\" is not allowed from host/sdl/",
        "src/host/web/web_host.cpp:2: \"host/sdl/sdl_host.hpp\" is not allowed from host/web/",
        "src/platform/video.cpp:3: <unistd.h> is not allowed from platform/",
        "src/play/x.cpp:2: \"screens/screens.hpp\" is not allowed from play/",
        "src/screens/menu.cpp:3: \"progress/death.hpp\" is not allowed from screens/",
    };
    EXPECT_EQ(report(), expected);
}

TEST_F(LayeringTree, AWrongPathNeverPasses) {
    EXPECT_THROW(check_tree(src_), std::runtime_error);  // no such folder
    write("notes.txt", "nothing to check\n");
    EXPECT_THROW(check_tree(src_), std::runtime_error);  // a folder without sources
}

}  // namespace
}  // namespace kib::layering
