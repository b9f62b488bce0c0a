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
    {"platform/video.cpp", "#include \"platform/font.hpp\"", true},
    {"platform/text_file.cpp", "#include <unistd.h>", true},
    {"platform/video.cpp", "#include \"app/game.hpp\"", false},
    {"platform/video.cpp", "#include <png.h>", false},
    {"model/game.hpp", "#include \"platform/machine.hpp\"", true},
    {"app/game.cpp", "#include \"app/rooms.hpp\"", true},
    {"app/game.cpp", "#include \"play/main_tick.hpp\"", false},
    {"app/rooms.cpp", "#include \"screens/screens.hpp\"", false},
    {"app/flow.cpp", "#include \"play/main_tick.hpp\"", true},
    {"app/flow.cpp", "#include \"progress/death.hpp\"", true},
    {"app/flow.cpp", "#include \"screens/screens.hpp\"", true},
    {"app/flow.cpp", "#include \"host/runner.hpp\"", false},
    {"play/main_tick.cpp", "#include \"app/game.hpp\"", true},
    {"play/room_entry.cpp", "#include \"screens/screens.hpp\"", true},
    {"progress/death.cpp", "#include \"play/devices.hpp\"", true},
    {"screens/menu.cpp", "#include \"play/robots.hpp\"", true},
    {"screens/menu.cpp", "#include \"app/flow.hpp\"", false},
    {"play/x.cpp", "#include \"host/runner.hpp\"", false},
    {"progress/hiscore_file.cpp", "#include <SDL.h>", false},
    {"host/runner.cpp", "#include \"app/flow.hpp\"", true},
    {"host/trace.cpp", "#include \"screens/screens.hpp\"", true},
    {"host/png.cpp", "#include <png.h>", true},
    {"host/runner.cpp", "#include \"host/sdl/sdl_host.hpp\"", false},
    {"host/runner.cpp", "#include \"host/web/web_host.hpp\"", false},
    {"host/runner.cpp", "#include <SDL.h>", false},
    {"host/runner.cpp", "#include <emscripten.h>", false},
    {"host/sdl/sdl_host.cpp", "#include \"host/key_map.hpp\"", true},
    {"host/sdl/sdl_host.cpp", "#include \"host/sdl/sdl_audio.hpp\"", true},
    {"host/sdl/sdl_host.cpp", "#include <SDL.h>", true},
    {"host/sdl/sdl_host.cpp", "#include <SDL2/SDL_audio.h>", true},
    {"host/sdl/sdl_host.cpp", "#include \"host/web/web_host.hpp\"", false},
    {"host/web/web_host.cpp", "#include \"host/scaling.hpp\"", true},
    {"host/web/web_host.cpp", "#include <emscripten/emscripten.h>", true},
    {"host/web/web_host.cpp", "#include \"host/sdl/sdl_host.hpp\"", false},
    {"host/web/web_host.cpp", "#include <SDL.h>", false},
    {"main.cpp", "#include \"host/sdl/sdl_host.hpp\"", true},
    {"main.cpp", "#include \"app/flow.hpp\"", true},
    {"main.cpp", "#include <SDL.h>", true},
    {"main.cpp", "#include <png.h>", false},
    // Paths that name no layer fail wherever they are written.
    {"main.cpp", "#include \"../tools/layering.hpp\"", false},
    {"play/walking.cpp", "#include \"hero.hpp\"", false},
    {"play/walking.cpp", "#include \"./hero.hpp\"", false},
    {"play/walking.cpp", "#include \"play/../host/runner.hpp\"", false},
    {"host/runner.cpp", "#include \"host/gtk/window.hpp\"", false},
    {"main.cpp", "#include \"main.cpp\"", false},
    // A file outside every layer may include nothing of src/.
    {"host/gtk/window.cpp", "#include \"platform/video.hpp\"", false},
    {"tools.cpp", "#include \"platform/video.hpp\"", false},
    // However the directive is spaced, it is read.
    {"platform/video.cpp", "  #  include  \"app/game.hpp\"  // a comment", false},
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
        "// #include \"app/game.hpp\" in a comment\n"
        "#define NAME \"app/game.hpp\"\n"
        "#pragma once\n"
        "const char* include = \"#include\";\n";
    EXPECT_TRUE(check_file("platform/video.cpp", text).empty());
}

TEST(LayeringRules, ReportsTheLineTheIncludeAndTheLayer) {
    const auto found = check_file("platform/video.cpp",
                                  "// The framebuffer.\n"
                                  "#include \"platform/video.hpp\"\r\n"
                                  "\n"
                                  "#include \"app/game.hpp\"\r\n"
                                  "#include <SDL.h>");  // no final line feed
    const std::vector<Violation> expected = {
        {"platform/video.cpp", 4, "\"app/game.hpp\"", "platform/"},
        {"platform/video.cpp", 5, "<SDL.h>", "platform/"},
    };
    EXPECT_EQ(found, expected);
}

TEST(LayeringRules, NamesEachLayerByItsFolder) {
    const std::pair<const char*, const char*> files[] = {
        {"platform/video.cpp", "platform/"},    {"app/game.cpp", "app/"},
        {"app/flow.cpp", "app/flow.cpp"},       {"play/walking.cpp", "play/"},
        {"progress/death.cpp", "progress/"},    {"screens/menu.cpp", "screens/"},
        {"host/runner.cpp", "host/"},           {"host/sdl/sdl_host.cpp", "host/sdl/"},
        {"host/web/web_host.cpp", "host/web/"}, {"main.cpp", "main.cpp"},
        {"host/gtk/window.cpp", "no layer"},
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
        write("model/game.hpp", "#pragma once\n#include \"platform/video.hpp\"\n");
        write("flow/flow.hpp", "#pragma once\n#include \"app/game.hpp\"\n");
        write("app/flow.cpp",
              "#include \"app/flow.hpp\"\n"
              "#include \"play/main_tick.hpp\"\n"
              "#include \"progress/death.hpp\"\n"
              "#include \"screens/screens.hpp\"\n");
        write("play/main_tick.hpp", "#pragma once\n#include \"app/game.hpp\"\n");
        write("progress/death.hpp", "#pragma once\n#include \"play/main_tick.hpp\"\n");
        write("screens/screens.hpp", "#pragma once\n#include \"progress/death.hpp\"\n");
        write("host/runner.hpp", "#pragma once\n#include \"app/flow.hpp\"\n");
        write("host/png.cpp", "#include <png.h>\n#include \"host/runner.hpp\"\n");
        write("host/sdl/sdl_host.cpp", "#include <SDL.h>\n#include \"host/runner.hpp\"\n");
        write("main.cpp", "#include \"host/sdl/sdl_host.hpp\"\n#include \"app/flow.hpp\"\n");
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

TEST_F(LayeringTree, ReportsEveryPlantedIncludeWithItsFileAndLine) {
    write_clean_tree();
    write("platform/video.cpp",
          "#include \"platform/video.hpp\"\n"
          "\n"
          "#include \"app/game.hpp\"\n");
    write("play/x.cpp", "#include \"play/main_tick.hpp\"\n#include \"host/runner.hpp\"\n");
    write("screens/menu.cpp",
          "// The menu.\n#include \"screens/screens.hpp\"\n#include \"app/flow.hpp\"\n");
    write("host/sdl/sdl_host.cpp", "#include <SDL.h>\n#include \"../play/x.hpp\"\n");
    const std::vector<std::string> expected = {
        "src/host/sdl/sdl_host.cpp:2: \"../play/x.hpp\" is not allowed from host/sdl/",
        "src/platform/video.cpp:3: \"app/game.hpp\" is not allowed from platform/",
        "src/play/x.cpp:2: \"host/runner.hpp\" is not allowed from play/",
        "src/screens/menu.cpp:3: \"app/flow.hpp\" is not allowed from screens/",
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
