// Watching the input devices' folder for controllers, in a folder of the test's own:
// devices added or made readable are heard of once, a folder made later is watched from
// then on, and only a device that can be read as a joystick counts as one being there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/controller_watch.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

class ControllerWatchTest : public ::testing::Test {
  protected:
    static void make_file(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

    testing::TempFolder root_;
};

TEST_F(ControllerWatchTest, HearsOfEachDeviceAddedOrMadeReadableOnce) {
    const auto folder = root_ / "input";
    std::filesystem::create_directory(folder);
    ControllerWatch watch(folder);
    ASSERT_TRUE(watch.watching());
    EXPECT_FALSE(watch.devices_changed());  // nothing yet

    make_file(folder / "event7");
    EXPECT_TRUE(watch.devices_changed());
    EXPECT_FALSE(watch.devices_changed());  // told once

    // The system sets a new device's access a moment after making it.
    std::filesystem::permissions(folder / "event7", std::filesystem::perms::owner_read);
    EXPECT_TRUE(watch.devices_changed());
    EXPECT_FALSE(watch.devices_changed());
}

TEST_F(ControllerWatchTest, WatchesAFolderMadeAfterItStarted) {
    const auto folder = root_ / "input";
    ControllerWatch watch(folder);
    ASSERT_TRUE(watch.watching());
    make_file(root_ / "other");
    EXPECT_FALSE(watch.devices_changed());  // not the folder's making

    std::filesystem::create_directory(folder);
    EXPECT_TRUE(watch.devices_changed());
    EXPECT_FALSE(watch.devices_changed());
    make_file(folder / "event0");
    EXPECT_TRUE(watch.devices_changed());
}

TEST_F(ControllerWatchTest, CannotWatchWhereNeitherTheFolderNorItsParentIs) {
    ControllerWatch watch(root_ / "no-such" / "input");
    EXPECT_FALSE(watch.watching());
    EXPECT_FALSE(watch.devices_changed());
}

TEST_F(ControllerWatchTest, HearsNothingOnceStopped) {
    const auto folder = root_ / "input";
    std::filesystem::create_directory(folder);
    ControllerWatch watch(folder);
    watch.stop();
    EXPECT_FALSE(watch.watching());
    make_file(folder / "event1");
    EXPECT_FALSE(watch.devices_changed());
}

TEST_F(ControllerWatchTest, OnlyAReadableJoystickDeviceIsAJoystickPresent) {
    const auto folder = root_ / "input";
    std::filesystem::create_directory(folder);
    const ControllerWatch watch(folder);
    EXPECT_FALSE(watch.joystick_present());  // an empty folder
    // A file that is no event device reports no buttons.
    make_file(folder / "event3");
    make_file(folder / "mouse0");
    EXPECT_FALSE(watch.joystick_present());
    // The joystick driver's own node, when it can be read.
    make_file(folder / "js0");
    EXPECT_TRUE(watch.joystick_present());
    EXPECT_FALSE(ControllerWatch(root_ / "missing").joystick_present());
}

}  // namespace
}  // namespace kib
