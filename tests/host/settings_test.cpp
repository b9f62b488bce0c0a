// The settings file: every key and its rule, the one-line message for a bad file (a
// syntax error in plain words at its line and column), the command line over the file,
// where the file and the window's state file are, and the reader's limits.
#include "host/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "platform/path_text.hpp"
#include "support/command_words.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/test_system.hpp"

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
        // A NUL would end the name where the system reads it.
        {"hiscores = \"HS.DAT\\u0000.bak\"",
         "settings.toml:1: hiscores: must be a file name without a NUL"},
        {"controller_mappings = 'db.txt'\nhiscores = \"\\u0000\"",
         "settings.toml:2: hiscores: must be a file name without a NUL"},
        {"controller_mappings = \"pads\\u0000\"",
         "settings.toml:1: controller_mappings: must be a file name without a NUL"},
        // One key, one meaning: not two game keys', not a game key's and the window's.
        {"[keys]\nleft = 'A'\nright = ['D', 'A']",
         "settings.toml:3: keys.right: 'A' is bound to keys.left already"},
        {"[keys]\nleft = 'a'\nright = 'A'",
         "settings.toml:3: keys.right: 'A' is bound to keys.left already"},
        {"[keys]\nspace = 'F11'",
         "settings.toml:2: keys.space: 'F11' is the window's key for full screen"},
        {"[keys]\nup = 'f12'",
         "settings.toml:2: keys.up: 'f12' is the window's key for a screenshot"},
        {"[keys]\nesc = 'F1'",
         "settings.toml:2: keys.esc: 'F1' is the window's key for the host menu"},
        {"[keys]\ndown = ['S', 'F9']",
         "settings.toml:2: keys.down: 'F9' is the window's key for volume down"},
        {"[keys]\nend = 'F10'",
         "settings.toml:2: keys.end: 'F10' is the window's key for volume up"},
        {"[keys]\npgdn = 'Pause'",
         "settings.toml:2: keys.pgdn: 'Pause' is the window's key for pause"},
        {"[keys]\nleft = 'VolumeUp'",
         "settings.toml:2: keys.left: 'VolumeUp' is the window's key for volume up"},
        {"[keys]\nright = 'VolumeDown'",
         "settings.toml:2: keys.right: 'VolumeDown' is the window's key for volume down"},
        {"[keys]\nspace = 'Return'",
         "settings.toml:2: keys.space: 'Return' is Enter's key, and with Alt the window's full "
         "screen"},
        {"[keys]\nbackspace = 'keypad enter'",
         "settings.toml:2: keys.backspace: 'keypad enter' is Enter's key, and with Alt the "
         "window's "
         "full screen"},
        // A name from the file is shown escaped and short.
        {"\"\\u001B[31m\" = 1", "settings.toml:1: '\\x1B[31m': no such setting"},
        {"\"a b\" = 1", "settings.toml:1: 'a b': no such setting"},
        {"[keys]\n\"\\u0007\" = 'A'", "settings.toml:2: keys.'\\x07': no such game key"},
        // The first fault in the file is named, whatever the keys' order by name.
        {"zoom = 1\nvolume = 500", "settings.toml:1: zoom: no such setting"},
        {"volume = 500\nmute = 3", "settings.toml:1: volume: must be"},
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

TEST(Settings, GivingAKeyAgainToItsOwnGameKeyOrEnterToEnterIsNoFault) {
    for (const char* text :
         {"[keys]\nleft = ['A', 'a']", "[keys]\nenter = ['Return', 'Keypad Enter']"}) {
        EXPECT_NO_THROW(parse_settings(text, "settings.toml")) << text;
    }
}

// A syntax error is FILE:LINE:COLUMN and what is wrong in the player's words, never the
// parser's; the column counts characters, as an editor shows them.
TEST(Settings, ASyntaxErrorIsPlaceAndPlainWords) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"volume = 10\nvolume = 20", "settings.toml:2:10: 'volume' is set twice"},
        {"[window]\nwidth = 3\n[window]", "settings.toml:3:1: 'window' is set twice"},
        {"volume =", "settings.toml:1:9: a key needs '=' and a value after it"},
        {"volume 30", "settings.toml:1:8: a key needs '=' and a value after it"},
        {"volume = \nscale = 2", "settings.toml:1:10: a value must follow '='"},
        {"mute = yes", "settings.toml:1:8: not a value (a number, true, false, or text in quotes)"},
        {"mute = tru",
         "settings.toml:1:11: not a value (a number, true, false, or text in quotes)"},
        {"volume = 30 40", "settings.toml:1:13: more after the value (a comment starts with #)"},
        {"[window] width",
         "settings.toml:1:10: more after the table's name (a comment starts with #)"},
        {"\n[window\nwidth = 3", "settings.toml:2:8: a table's name must stand between [ and ]"},
        {"[]", "settings.toml:1:2: a table without a name"},
        {"= 3", "settings.toml:1:1: a line must be key = value, a [table] or a # comment"},
        {"picture = 'square\n", "settings.toml:1:11: a string not closed on its line"},
        {"volume = 3\npicture = \"square\nmute = true",
         "settings.toml:2:11: a string not closed on its line"},
        {"picture = \"square", "settings.toml:1:11: a string that is never closed"},
        {"hiscores = \"\"\"\n/games\n", "settings.toml:1:12: a string that is never closed"},
        {"hiscores = \"a\\qb\"",
         "settings.toml:1:15: a backslash that starts no escape (\\\\ is a backslash)"},
        {"hiscores = \"a\\u12\"",
         "settings.toml:1:18: a \\u or \\U escape that names no character"},
        {"hiscores = \"a\tb\u0001\"", "settings.toml:1:16: a control character in a string"},
        {"# a note\u0001\nvolume = 3", "settings.toml:1:9: a control character in a comment"},
        {"volume = 3\r", "settings.toml:1:12: a carriage return without a line feed after it"},
        {"volume = 012", "settings.toml:1:13: a number written wrongly"},
        {"scale = 99999999999999999999", "settings.toml:1:29: a number too large"},
        {"volume = [1 2]", "settings.toml:1:13: a list must be values between commas, in [ and ]"},
        {"volume = [1,", "settings.toml:1:13: a list that is never closed with ]"},
        {"window = { width = 3", "settings.toml:1:21: a table that is never closed with }"},
        {"volume.x = 1\nvolume = 2", "settings.toml:2:10: 'volume' is set twice"},
        {"\"\"\"volume\"\"\" = 1", "settings.toml:1:1: a key cannot be a multi-line string"},
        {"picture = \"\xff\"", "settings.toml:1:11: bytes that are not UTF-8 text"},
        // Characters outside ASCII where only quoted text may hold them: the parser is never
        // given them there. Columns count characters, not bytes.
        {"lautst\xc3\xa4rke = 3",
         "settings.toml:1:7: a non-ASCII character outside quotes (only quoted "
         "text and comments may hold one)"},
        {"volume = 30 \xc3\xbc", "settings.toml:1:13: a non-ASCII character outside quotes"},
        {"picture = '\xc3\xa4' \xc3\xa4",
         "settings.toml:1:15: a non-ASCII character outside quotes"},
        {"# grüße\nvolume = \xe2\x80\x83 3",
         "settings.toml:2:10: a non-ASCII character outside quotes"},
        {"volume = 3\n[k\xc3\xa9ys]", "settings.toml:2:3: a non-ASCII character outside quotes"},
        {"hiscores = \"\"\"a\\\xc3\xa4\"\"\"",
         "settings.toml:1:17: a backslash that starts no escape"},
        {"hiscores = \"\"\"a\\  \xc3\xa4\"\"\"",
         "settings.toml:1:19: a backslash that starts no escape"},
        // A bare value that starts with a digit or a sign is read whole, quotes and all.
        {"volume = +\"\xc3\xa4\"", "settings.toml:1:10: not a value"},
        {"volume = 3'\xc3\xa4'", "settings.toml:1:11: a number written wrongly"},
        {"volume = 1979-05-27 1\n", "settings.toml:1:10: not a value"},
        {"volume = [1979-05-27 1]", "settings.toml:1:11: not a value"},
        {"volume = 3-------le 9 -", "settings.toml:1:10: not a value"},
        {"volume = 1" + std::string(116, '_') + "979-05-27 1x",
         "settings.toml:1:11: a date or time written wrongly"},
        {"hiscores = \"\"\"a\\\n   \xc3\xa4\"\"\"",
         "settings.toml:2:4: the text after a line-ending backslash must start with an ASCII "
         "character"},
        // A table's name that starts with what no name starts with: the parser is never
        // given it either.
        {"[=]", "settings.toml:1:2: a table's name must stand between [ and ]"},
        {"volume = 3\n  [ ,window]",
         "settings.toml:2:5: a table's name must stand between [ and ]"},
        {"[[=]]", "settings.toml:1:3: a table's name must stand between [ and ]"},
        {"[[}", "settings.toml:1:3: a table's name must stand between [ and ]"},
        {"[[ ]]", "settings.toml:1:4: a table without a name"},
        {"[\nvolume = 3", "settings.toml:1:2: a table's name must stand between [ and ]"},
        {"[ [keys]]", "settings.toml:1:3: no blank between the brackets of [[ and ]]"},
        {"[\xc3\xa4]", "settings.toml:1:2: a non-ASCII character outside quotes"},
        {"[[ \xf7\xf7]]", "settings.toml:1:4: a non-ASCII character outside quotes"},
        // A '}' where a list's item should be: the parser is never given that either.
        {"volume = [}", "settings.toml:1:11: a '}' where a list's item should be"},
        {"volume = [1, # one\n }", "settings.toml:2:2: a '}' where a list's item should be"},
        {"window = { width = [}]}", "settings.toml:1:21: a '}' where a list's item should be"},
        {"volume = [1 }", "settings.toml:1:13: a list must be values between commas"},
        {"window = { width = 1, }", "settings.toml:1:23: an inline table must be key = value"},
        // Lists of lists are values, not tables.
        {"volume = [\n  [ [1], [+2] ],\n  [{}],\n]",
         "settings.toml:1: volume: must be a whole number"},
        // An earlier fault is told first, a trap or not.
        {"volume = = 3\nlautst\xc3\xa4rke = 3", "settings.toml:1:10: not a value"},
        {"lautst\xc3\xa4rke = 3\nvolume = = 3",
         "settings.toml:1:7: a non-ASCII character outside quotes"},
        // A byte order mark at the start is no character.
        {"\xef\xbb\xbfvolume = 30 \xc3\xbc",
         "settings.toml:1:13: a non-ASCII character outside quotes"},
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

// Characters outside ASCII are the player's own in quoted text and comments.
TEST(Settings, QuotedTextAndCommentsHoldAnyCharacter) {
    const struct {
        const char* text;
        const char* hiscores;
    } cases[] = {
        {"# Größe \xe2\x80\x83 des Fensters\nhiscores = 'a'", "a"},
        {"hiscores = \"/spiele/höchste.dat\" # \xc3\xbc", "/spiele/höchste.dat"},
        {"hiscores = '\xe2\x80\x83\xef\xbb\xbf'", "\xe2\x80\x83\xef\xbb\xbf"},
        {"hiscores = \"\"\"\nä\\\n  b\"\"\"", "äb"},
        {"\"größe\" = 1\n", nullptr},
        {"\xef\xbb\xbfhiscores = 'bom'", "bom"},
    };
    for (const auto& c : cases) {
        if (c.hiscores == nullptr) {
            // Read past the quoted key to its rule.
            EXPECT_THROW(parse_settings(c.text, "s.toml"), SettingsError) << c.text;
            continue;
        }
        Settings settings;
        ASSERT_NO_THROW(settings = parse_settings(c.text, "s.toml")) << c.text;
        EXPECT_EQ(settings.hiscores, path_of(c.hiscores)) << c.text;
    }
}

TEST(Settings, TheWindowStateHoldsTheWindowAlone) {
    EXPECT_EQ(parse_window_state("[window]\nwidth = 800\nfullscreen = true\n", "window.toml"),
              (WindowSettings{800, std::nullopt, true}));
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"volume = 3", "window.toml:1: volume: no such setting"},
        {"[keys]\nleft = 'A'", "window.toml:1: keys: no such setting"},
        {"[window]\nwidth = 0",
         "window.toml:2: window.width: must be a whole number from 1 to 16384"},
        {"[window\n", "window.toml:1:8: a table's name must stand between [ and ]"},
    };
    for (const auto& c : cases) {
        try {
            parse_window_state(c.text, "window.toml");
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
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

TEST_F(SettingsFile, TheFileIsBoundedAt64KiBNotAtTheTables4KiB) {
    const std::string note = "# " + std::string(5000, 'x') + "\n";
    const std::string bound_text =
        "volume = 7\n#" + std::string(settings_size_bound - 13, 'x') + "\n";
    ASSERT_EQ(bound_text.size(), settings_size_bound);
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {note + "volume = 7\n", true},
        {bound_text, true},
        {bound_text + "\n", false},
        {"volume = 7\n" + std::string(1 << 20, '\n'), false},
    };
    for (const auto& c : cases) {
        write_file(folder / "settings.toml", c.text);
        if (c.read) {
            std::optional<Settings> settings;
            ASSERT_NO_THROW(settings = read_settings(folder / "settings.toml")) << c.text.size();
            EXPECT_EQ(settings->volume, 7);
            continue;
        }
        try {
            read_settings(folder / "settings.toml");
            ADD_FAILURE() << c.text.size() << " bytes were read";
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()),
                      (folder / "settings.toml").string() + ": larger than 64 KiB");
        }
    }
}

TEST_F(SettingsFile, AFifoIsRefusedAtOnceWithoutWaitingForAWriter) {
    const auto fifo = folder / "settings.toml";
    if (!testing::make_fifo(fifo)) GTEST_SKIP() << "no FIFOs on this system";
    try {
        read_settings(fifo);
        ADD_FAILURE() << "a FIFO was read as the settings file";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), fifo.string() + ": not a regular file");
    }
}

TEST_F(SettingsFile, TheConfigFileIsNamedEscapedInItsMessages) {
    const std::string name = "bad\x1b]0;title\x07.toml";
    write_file(folder / name, "volume = 500\n");
    if (!std::filesystem::exists(folder / name)) {
        GTEST_SKIP() << "this system's file names hold no control bytes";
    }
    const std::string shown = (folder / "bad\\x1B]0;title\\x07.toml").string();
    try {
        load({"--config", (folder / name).string()});
        ADD_FAILURE() << "a bad file was accepted";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()),
                  shown + ":1: volume: must be a whole number from 0 to 100");
    }
    write_file(folder / name, "volume = \n");
    try {
        load({"--config", (folder / name).string()});
        ADD_FAILURE() << "a bad file was accepted";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), shown + ":1:10: a value must follow '='");
    }
    try {
        load({"--config", "missing\x1b[2J.toml"});
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "--config needs an existing file, not 'missing\\x1B[2J.toml'");
    }
}

}  // namespace
}  // namespace kib
