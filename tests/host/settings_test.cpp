// The settings file: every key and its rule, the one-line message for a bad file, the
// command line over the file, where the file is, and the file written back.
#include "host/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/command_words.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

using testing::file_bytes;
using testing::TempFolder;
using testing::words;
using testing::write_file;

TEST(Settings, ReadEveryKeyAndItsValue) {
    const struct {
        const char* text;
        std::function<bool(const Settings&)> holds;
    } cases[] = {
        {"", [](const Settings& s) { return s == Settings{}; }},
        {"# only a comment\n", [](const Settings& s) { return s == Settings{}; }},
        {"scale = 3", [](const Settings& s) { return s.scale == 3; }},
        {"fullscreen = true", [](const Settings& s) { return s.fullscreen == true; }},
        {"picture = 'integer'",
         [](const Settings& s) { return s.picture == PictureMode::integer; }},
        {"picture = \"square\"",
         [](const Settings& s) { return s.picture == PictureMode::square; }},
        {"volume = 0", [](const Settings& s) { return s.volume == 0; }},
        {"volume = 100", [](const Settings& s) { return s.volume == 100; }},
        {"mute = false", [](const Settings& s) { return s.mute == false; }},
        {"speed = 0.015625", [](const Settings& s) { return s.speed == 1.0 / 64; }},
        {"speed = 2", [](const Settings& s) { return s.speed == 2.0; }},
        {"speed = 64.0", [](const Settings& s) { return s.speed == 64.0; }},
        {"no_flash = true", [](const Settings& s) { return s.no_flash == true; }},
        {"hiscores = '/games/HS.DAT'",
         [](const Settings& s) { return s.hiscores == "/games/HS.DAT"; }},
        {"[window]\nwidth = 960\nheight = 720\nfullscreen = false",
         [](const Settings& s) {
             return s.window.width == 960 && s.window.height == 720 &&
                    s.window.fullscreen == false && !s.fullscreen;
         }},
        {"window.width = 1", [](const Settings& s) { return s.window.width == 1; }},
        {"window = { height = 16384 }", [](const Settings& s) { return s.window.height == 16384; }},
        {"pause_on_focus_loss = false",
         [](const Settings& s) { return s.pause_on_focus_loss == false; }},
        {"controller_mappings = '/pads/gamecontrollerdb.txt'",
         [](const Settings& s) { return s.controller_mappings == "/pads/gamecontrollerdb.txt"; }},
        {"[keys]\nleft = 'A'\nright = ['D', 'Keypad 6']\nspace = 'Left Ctrl'",
         [](const Settings& s) {
             return s.keys == std::vector<KeyBinding>{{HostKey::Left, "A", ""},
                                                      {HostKey::Right, "D", ""},
                                                      {HostKey::Right, "Keypad 6", ""},
                                                      {HostKey::Space, "Left Ctrl", ""}} &&
                    s.keys[2].where == "settings.toml:3: keys.right";
         }},
        {"volume = 20\nscale = 2\n\n[window]\nfullscreen = true\n",
         [](const Settings& s) {
             return s.volume == 20 && s.scale == 2 && s.window.fullscreen == true &&
                    !s.window.width;
         }},
    };
    for (const auto& c : cases) {
        Settings settings;
        ASSERT_NO_THROW(settings = parse_settings(c.text, "settings.toml")) << c.text;
        EXPECT_TRUE(c.holds(settings)) << c.text;
    }
}

TEST(Settings, ABadFileIsOneLineNamingFileLineAndKey) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"\n\nvolume = 101", "settings.toml:3: volume: must be a whole number from 0 to 100"},
        {"volume = -1", "settings.toml:1: volume: must be a whole number from 0 to 100"},
        {"volume = 50.0", "settings.toml:1: volume: must be a whole number from 0 to 100"},
        {"volume = '50'", "settings.toml:1: volume: must be a whole number from 0 to 100"},
        {"scale = 0", "settings.toml:1: scale: must be a whole number from 1 to 32"},
        {"scale = 4294967299", "settings.toml:1: scale: must be a whole number from 1 to 32"},
        {"speed = 0", "settings.toml:1: speed: must be a number from 1/64 to 64"},
        {"speed = 100", "settings.toml:1: speed: must be a number from 1/64 to 64"},
        {"speed = nan", "settings.toml:1: speed: must be a number from 1/64 to 64"},
        {"speed = inf", "settings.toml:1: speed: must be a number from 1/64 to 64"},
        {"speed = '2'", "settings.toml:1: speed: must be a number from 1/64 to 64"},
        {"picture = 'blurry'", "settings.toml:1: picture: must be one of sharp, integer or square"},
        {"picture = 1", "settings.toml:1: picture: must be one of sharp, integer or square"},
        {"fullscreen = 1", "settings.toml:1: fullscreen: must be true or false"},
        {"mute = 'yes'", "settings.toml:1: mute: must be true or false"},
        {"no_flash = 0", "settings.toml:1: no_flash: must be true or false"},
        {"hiscores = ''", "settings.toml:1: hiscores: must be a file name"},
        {"hiscores = 3", "settings.toml:1: hiscores: must be a file name"},
        {"volume = 5\nloudness = 3", "settings.toml:2: loudness: no such setting"},
        {"no-flash = true", "settings.toml:1: no-flash: no such setting"},
        {"[sound]\nvolume = 3", "settings.toml:1: sound: no such setting"},
        {"window = 3", "settings.toml:1: window: must be a table of width, height and fullscreen"},
        {"[window]\nwidth = 0",
         "settings.toml:2: window.width: must be a whole number from 1 to 16384"},
        {"[window]\nheight = 1.5",
         "settings.toml:2: window.height: must be a whole number from 1 to 16384"},
        {"[window]\nfullscreen = 'no'",
         "settings.toml:2: window.fullscreen: must be true or false"},
        {"[window]\nvolume = 3", "settings.toml:2: window.volume: no such setting"},
        {"pause_on_focus_loss = 1", "settings.toml:1: pause_on_focus_loss: must be true or false"},
        {"controller_mappings = ''", "settings.toml:1: controller_mappings: must be a file name"},
        {"keys = 'A'", "settings.toml:1: keys: must be a table of game keys"},
        {"[keys]\njump = 'A'",
         "settings.toml:2: keys.jump: no such game key (left, right, up, down, end, pgdn, space, "
         "esc, enter or backspace)"},
        {"[keys]\nleft = 3", "settings.toml:2: keys.left: must be a key's name"},
        {"[keys]\nleft = ''", "settings.toml:2: keys.left: must be a key's name"},
        {"[keys]\nleft = ['A', 7]", "settings.toml:2: keys.left: must be a key's name"},
        {"[keys]\nleft = \"A\\u0000\"", "settings.toml:2: keys.left: must be a key's name"},
        // The first fault in the file is named, whatever the keys' order by name.
        {"zoom = 1\nvolume = 500", "settings.toml:1: zoom: no such setting"},
        {"volume = 500\nmute = 3", "settings.toml:1: volume: must be"},
        // TOML syntax errors name the line.
        {"volume = 10\nvolume = 20", "settings.toml:2: "},
        {"volume =", "settings.toml:1: "},
        {"\n[window\nwidth = 3", "settings.toml:2: "},
    };
    for (const auto& c : cases) {
        try {
            parse_settings(c.text, "settings.toml");
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const SettingsError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with(c.message)) << c.text << "\ngot: " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

class SettingsFile : public ::testing::Test {
  protected:
    Options load(const std::vector<std::string>& args) {
        return load_options(words(args), folder / "settings.toml");
    }
    TempFolder folder;
};

TEST_F(SettingsFile, TheCommandLineGoesOverTheFile) {
    write_file(folder / "settings.toml",
               "scale = 2\nvolume = 10\npicture = 'square'\nspeed = 0.5\nfullscreen = true\n"
               "mute = true\nno_flash = true\nhiscores = '/games/HS.DAT'\n");
    const struct {
        std::vector<std::string> args;
        std::function<bool(const Options&)> holds;
        const char* what;
    } cases[] = {
        {{},
         [](const Options& o) {
             return o.scale == 2 && o.volume == 10 && o.picture == PictureMode::square &&
                    o.speed == 0.5 && o.fullscreen && o.mute && o.no_flash &&
                    o.hiscores == "/games/HS.DAT";
         },
         "the file alone"},
        {{"--scale", "4", "--volume=70", "--speed", "3", "--hiscores", "HS.DAT"},
         [](const Options& o) {
             return o.scale == 4 && o.volume == 70 && o.speed == 3 && o.hiscores == "HS.DAT" &&
                    o.picture == PictureMode::square;
         },
         "values on the command line"},
        {{"--picture", "integer"},
         [](const Options& o) { return o.picture == PictureMode::integer; },
         "--picture over the file's"},
        {{"--no-flash"}, [](const Options& o) { return o.no_flash && o.scale == 2; }, "a switch"},
    };
    for (const auto& c : cases) {
        Options options;
        ASSERT_NO_THROW(options = load(c.args)) << c.what;
        EXPECT_TRUE(c.holds(options)) << c.what;
        EXPECT_EQ(options.config, folder / "settings.toml") << c.what;
    }
}

TEST_F(SettingsFile, ConfigNamesAnotherFile) {
    write_file(folder / "settings.toml", "volume = 10\n");
    write_file(folder / "other.toml", "volume = 90\n");
    const Options options = load({"--config", (folder / "other.toml").string()});
    EXPECT_EQ(options.volume, 90);
    EXPECT_EQ(options.config, folder / "other.toml");
}

TEST_F(SettingsFile, AMissingDefaultFileIsNoError) {
    Options options;
    ASSERT_NO_THROW(options = load({"--scale", "3"}));
    EXPECT_EQ(options.scale, 3);
    EXPECT_EQ(options.volume, default_volume);
    EXPECT_EQ(options.config, folder / "settings.toml");  // where the window would keep it
    ASSERT_NO_THROW(options = load_options({}, {}));      // no home at all
    EXPECT_FALSE(options.config);
}

TEST_F(SettingsFile, AMissingConfigFileIsAUsageErrorNamingIt) {
    const std::string missing = (folder / "missing.toml").string();
    try {
        load({"--config", missing});
        ADD_FAILURE() << "a missing --config file was accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), "--config needs an existing file, not '" + missing + "'");
    }
}

TEST_F(SettingsFile, ABadFileIsRefusedButNotForHelpOrVersion) {
    write_file(folder / "settings.toml", "volume = 500\n");
    EXPECT_THROW(load({}), SettingsError);
    EXPECT_THROW(load({"--volume", "20"}), SettingsError);  // the file is still wrong
    EXPECT_TRUE(load({"--help"}).help);
    EXPECT_TRUE(load({"-h"}).help);
    EXPECT_TRUE(load({"--version"}).version);
    // A bad command line is told first: it is what the player just typed.
    EXPECT_THROW(load({"--volume", "500"}), UsageError);
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsABadFile) {
    std::filesystem::create_directories(folder / "settings.toml");
    try {
        load({});
        ADD_FAILURE() << "a folder was read as the settings file";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with((folder / "settings.toml").string() + ": "))
            << e.what();
    }
}

TEST_F(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    Settings every;
    every.scale = 3;
    every.fullscreen = false;
    every.picture = PictureMode::integer;
    every.volume = 0;
    every.mute = true;
    every.speed = 1.0 / 3;
    every.no_flash = true;
    every.hiscores = "/games/a \"quoted\" 'name'/HS.DAT";
    every.pause_on_focus_loss = false;
    every.controller_mappings = "/pads/db.txt";
    every.keys = {{HostKey::Escape, "Q", ""}, {HostKey::Left, "A", ""}, {HostKey::Left, "J", ""}};
    every.window = {1280, 800, true};
    Settings window_only;
    window_only.window.width = 640;
    for (const Settings& settings : {every, window_only, Settings{}}) {
        write_settings(folder / "settings.toml", settings);
        EXPECT_EQ(read_settings(folder / "settings.toml"), settings)
            << file_bytes(folder / "settings.toml");
    }
}

TEST_F(SettingsFile, TheWriteReplacesTheFileWholeAndLeavesNothingBeside) {
    write_file(folder / "settings.toml", "volume = 10\n# a note\n");
    Settings settings;
    settings.window = {800, 600, false};
    write_settings(folder / "settings.toml", settings);
    EXPECT_EQ(read_settings(folder / "settings.toml"), settings);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.toml"});
}

TEST_F(SettingsFile, TheWriteMakesTheFolder) {
    const auto file = folder / "config" / "moppler-kib" / "settings.toml";
    Settings settings;
    settings.volume = 40;
    write_settings(file, settings);
    EXPECT_EQ(read_settings(file), settings);
}

TEST_F(SettingsFile, AWriteThatCannotBeDoneThrowsAndChangesNothing) {
    write_file(folder / "blocker", "a file where the folder should be");
    std::filesystem::create_directories(folder / "folder.toml");
    Settings settings;
    settings.volume = 40;
    EXPECT_THROW(write_settings(folder / "blocker" / "settings.toml", settings), FileError);
    EXPECT_THROW(write_settings(folder / "folder.toml", settings), FileError);
    EXPECT_EQ(file_bytes(folder / "blocker"), "a file where the folder should be");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.toml"));
    EXPECT_EQ(folder.entries().size(), 2u);
}

}  // namespace
}  // namespace kib
