// Screenshots read back with libpng: the size of the shown mode and the shown colours.
#include "host/png.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_system.hpp"
#include "platform/fault.hpp"
#include "support/png_reader.hpp"
#include "support/temp_folder.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

using testing::PngPicture;
using testing::read_png;

class Screenshot : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
};

TEST_F(Screenshot, GraphicsScreenAtNativeSizeInTheShownColours) {
    Video video;
    video.set_screen_mode(ScreenMode::Graphics);
    video.set_background_colour(1);
    video.set_pixel(0, 0, 1);
    video.set_pixel(319, 0, 2);
    video.set_pixel(0, 199, 3);
    video.set_text_position(25, 40);
    video.print_text("K");
    video.set_text_position(std::nullopt, std::nullopt, Cursor::Shown);  // the cursor is never shot

    const auto path = folder_ / "graphics.png";
    write_png(path, video);
    const PngPicture shot = read_png(path);
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    EXPECT_EQ(shot.at(0, 0), 0x55FFFFU);
    EXPECT_EQ(shot.at(319, 0), 0xFF55FFU);
    EXPECT_EQ(shot.at(0, 199), 0xFFFFFFU);
    EXPECT_EQ(shot.at(1, 0), 0x0000AAU) << "colour 0 shows the background colour";
    std::vector<std::uint8_t> shown;
    video.render_rgb(shown);
    EXPECT_EQ(shot.rgb, shown);
}

TEST_F(Screenshot, TextModeShowsTheVisiblePageTwiceAsWide) {
    Video video;
    video.set_screen_mode(ScreenMode::Text, 1, 0);
    video.set_text_position(1, 1);
    video.print_text("hidden page");
    video.set_screen_mode(ScreenMode::Text, 0, 0);
    video.set_text_position(25, 80);
    video.print_text("W");

    const auto path = folder_ / "text.png";
    write_png(path, video);
    const PngPicture shot = read_png(path);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 200);
    std::vector<std::uint8_t> shown;
    video.render_rgb(shown);
    EXPECT_EQ(shot.rgb, shown);
    bool grey_in_last_cell = false;
    bool anything_in_first_row = false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) grey_in_last_cell |= shot.at(632 + x, 192 + y) == 0xAAAAAAU;
    }
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 8; ++y) anything_in_first_row |= shot.at(x, y) != 0;
    }
    EXPECT_TRUE(grey_in_last_cell);
    EXPECT_FALSE(anything_in_first_row) << "the page written but not shown is not in the shot";
}

TEST_F(Screenshot, AFileThatCannotBeWrittenNamesItsPath) {
    Video video;
    const auto path = folder_ / "no such folder" / "shot.png";
    try {
        write_png(path, video);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(path.string()));
    }
}

// A shot taken again over the last one replaces it whole, keeping its mode, and leaves
// nothing else beside it.
TEST_F(Screenshot, ReplacesTheShotThatWasThere) {
    const auto path = folder_ / "shot.png";
    Video video;
    video.set_screen_mode(ScreenMode::Graphics);
    write_png(path, video);
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    video.set_pixel(5, 5, 3);
    write_png(path, video);
    EXPECT_EQ(read_png(path).at(5, 5), 0xFFFFFFU);
    // Where files carry modes; elsewhere only the read-only attribute, which a replaced
    // file never has.
    if (testing::files_have_modes()) {
        EXPECT_EQ(std::filesystem::status(path).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"shot.png"});
}

// A shot that cannot be written whole (the disk fills up) leaves the one that was there,
// and nothing else beside it.
TEST_F(Screenshot, AShotThatFailsPartWayLeavesTheOneThatWasThere) {
    if (!testing::FileSizeLimit::works()) {
        GTEST_SKIP() << "no file-size limit on this system: a save whose rename fails is "
                        "tested in the disk store's tests";
    }
    const auto path = folder_ / "shot.png";
    Video video;
    video.set_screen_mode(ScreenMode::Graphics);
    write_png(path, video);
    const auto kept = std::filesystem::file_size(path);
    for (int x = 0; x < screen_width; x += 3)
        video.draw_line(x, 0, screen_width - 1 - x, 199, x % 4);
    {
        testing::FileSizeLimit limit(kept + 10);
        EXPECT_THROW(write_png(path, video), FileError);
    }
    EXPECT_EQ(std::filesystem::file_size(path), kept);
    EXPECT_EQ(read_png(path).at(0, 0), 0u);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"shot.png"});
}

// A target that is there and is no regular file, or is read-only, is refused and left
// as it was.
TEST_F(Screenshot, RefusesATargetThatIsNoRegularFile) {
    std::filesystem::create_directory(folder_ / "folder");
    std::filesystem::create_directory(folder_ / "folder" / "inside");
    { std::ofstream(folder_ / "kept.png") << "kept"; }
    std::filesystem::permissions(folder_ / "kept.png", std::filesystem::perms::owner_read);
    const std::filesystem::path targets[] = {folder_ / "folder", null_device(),
                                             folder_ / "kept.png"};
    Video video;
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_THROW(write_png(target, video), FileError);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder" / "inside"));
    EXPECT_EQ(std::filesystem::file_size(folder_ / "kept.png"), 4u);
}

}  // namespace
}  // namespace kib
