// The window's state file: what is written reads back, the write is atomic and makes its
// folder, the [window] table an earlier version left in settings.toml moves over once and
// the settings file is never written, and troubles cost only the remembering.
#include "host/window_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

using testing::file_bytes;
using testing::TempFolder;
using testing::write_file;

class WindowState : public ::testing::Test {
  protected:
    std::filesystem::path state() const { return folder / "state" / "moppler-kib" / "window.toml"; }
    std::filesystem::path settings() const { return folder / "settings.toml"; }
    WindowSettings recall() { return remembered_window(state(), settings(), tell); }
    void remember(const WindowSettings& window) { remember_window(state(), window, tell); }

    TempFolder folder;
    std::vector<std::string> told;
    TellTrouble tell = [this](const std::string& line) { told.push_back(line); };
};

TEST_F(WindowState, WhatIsWrittenReadsBackTheSame) {
    for (const WindowSettings& window :
         {WindowSettings{1280, 800, true}, WindowSettings{640, {}, {}},
          WindowSettings{{}, {}, false}, WindowSettings{}}) {
        write_window_state(state(), window);  // the folder is made the first time
        EXPECT_EQ(read_window_state(state()), window) << file_bytes(state());
    }
    EXPECT_EQ(std::filesystem::directory_iterator(state().parent_path())->path(), state())
        << "the write left something beside the file";
}

TEST_F(WindowState, AFileThatCannotBeReadIsASettingsErrorNamingIt) {
    EXPECT_EQ(read_window_state(state()), std::nullopt);
    std::filesystem::create_directories(state().parent_path());
    write_file(state(), "[window]\n#" + std::string(window_state_size_bound, 'x') + "\n");
    try {
        read_window_state(state());
        ADD_FAILURE() << "a state file over its bound was read";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), state().string() + ": larger than 4 KiB");
    }
}

TEST_F(WindowState, AWriteThatCannotBeDoneThrowsAndChangesNothing) {
    write_file(folder / "blocker", "a file where the folder should be");
    std::filesystem::create_directories(folder / "folder.toml");
    EXPECT_THROW(write_window_state(folder / "blocker" / "window.toml", {800, 600, false}),
                 FileError);
    EXPECT_THROW(write_window_state(folder / "folder.toml", {800, 600, false}), FileError);
    EXPECT_EQ(file_bytes(folder / "blocker"), "a file where the folder should be");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.toml"));
    EXPECT_EQ(folder.entries().size(), 2u);
}

TEST_F(WindowState, TheStateFileIsRemembered) {
    write_window_state(state(), {1024, 768, false});
    write_file(settings(), "[window]\nwidth = 640\n");
    EXPECT_EQ(recall(), (WindowSettings{1024, 768, false}));
    EXPECT_EQ(file_bytes(settings()), "[window]\nwidth = 640\n");
    EXPECT_TRUE(told.empty());
}

// The table stays in settings.toml, read no more once the state file holds a window.
TEST_F(WindowState, AnEarlierVersionsWindowTableMovesToTheStateFileOnce) {
    const std::string player_file =
        "# my settings\r\nvolume = 30 # evening\r\n\r\n[window]\r\nwidth = 960\r\nheight = "
        "720\r\n";
    write_file(settings(), player_file);
    EXPECT_EQ(recall(), (WindowSettings{960, 720, {}}));
    EXPECT_EQ(read_window_state(state()), (WindowSettings{960, 720, {}}));
    EXPECT_EQ(file_bytes(settings()), player_file);

    remember({1200, 900, false});
    EXPECT_EQ(recall(), (WindowSettings{1200, 900, false}));
    EXPECT_EQ(file_bytes(settings()), player_file);
    EXPECT_TRUE(told.empty()) << told.front();
}

TEST_F(WindowState, NothingToRememberWritesNothing) {
    write_file(settings(), "volume = 30\n");
    EXPECT_EQ(recall(), WindowSettings{});
    EXPECT_FALSE(std::filesystem::exists(state().parent_path()));
    EXPECT_EQ(remembered_window(state(), std::nullopt, tell), WindowSettings{});
    EXPECT_FALSE(std::filesystem::exists(state().parent_path()));
}

TEST_F(WindowState, WithNoStateFolderTheEarlierTableIsStillUsed) {
    write_file(settings(), "[window]\nfullscreen = true\n");
    EXPECT_EQ(remembered_window({}, settings(), tell), (WindowSettings{{}, {}, true}));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.toml"});
}

// Full screen tells no size: the size the window had before stays remembered.
TEST_F(WindowState, WhatTheWindowTellsGoesOverWhatWasRemembered) {
    remember({800, 600, false});
    remember({{}, {}, true});
    EXPECT_EQ(read_window_state(state()), (WindowSettings{800, 600, true}));
    remember({1000, 700, false});
    EXPECT_EQ(read_window_state(state()), (WindowSettings{1000, 700, false}));
}

TEST_F(WindowState, ABadStateFileIsToldAndWrittenOver) {
    std::filesystem::create_directories(state().parent_path());
    write_file(state(), "[window]\nwidth = 'wide'\n");
    write_file(settings(), "[window]\nheight = 500\n");
    EXPECT_EQ(recall(), (WindowSettings{{}, 500, {}}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "the window's remembered size is not used: " + state().string() +
                           ":2: window.width: must be a whole number from 1 to 16384");
    EXPECT_EQ(read_window_state(state()), (WindowSettings{{}, 500, {}}));
}

TEST_F(WindowState, AStateFileThatCannotBeWrittenIsToldOnce) {
    std::filesystem::create_directories(state().parent_path());
    write_window_state(state(), {800, 600, false});
    std::filesystem::permissions(state(),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    remember({1000, 700, true});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "the window's size is not remembered: cannot write " + state().string() +
                           ": it is read-only");
    EXPECT_EQ(read_window_state(state()), (WindowSettings{800, 600, false}));
}

TEST_F(WindowState, StaleTemporaryFilesBesideTheStateFileAreRemovedAtStart) {
    std::filesystem::create_directories(state().parent_path());
    // A temporary file of a run that has ended (no process has number 2^22 + 1 here).
    const auto stale = state().parent_path() / ".window.toml.tmp-4194305-0-0";
    const auto other = state().parent_path() / "notes.txt";
    write_file(stale, "[window]\n");
    write_file(other, "mine");
    recall();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace kib
