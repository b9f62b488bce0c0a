// A setting changed in place: the whole file's bytes after each edit of hand-written
// files, the edits refused with the file untouched, and the file on disk (link, mode,
// a file made new).
#include "host/settings_edit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/settings.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

using testing::file_bytes;
using testing::TempFolder;
using testing::write_file;

TEST(SettingsEdit, AValueIsReplacedOnItsLineAndEveryOtherByteKept) {
    const struct {
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"volume = 30\n", "volume", "70", "volume = 70\n"},
        {"# loud enough\nvolume=30   # for the evening\nmute = false\n", "volume", "5",
         "# loud enough\nvolume=5   # for the evening\nmute = false\n"},
        {"picture = 'sharp'\n", "picture", "\"integer\"", "picture = \"integer\"\n"},
        {"picture = \"\"\"sharp\"\"\" # long quotes\n", "picture", "'square'",
         "picture = 'square' # long quotes\n"},
        {"\tvolume = 30\r\nmute = true\r\n", "volume", "100", "\tvolume = 100\r\nmute = true\r\n"},
        {"volume = 30", "volume", "31", "volume = 31"},
        {"\"volume\" = 30\n", "volume", "1", "\"volume\" = 1\n"},
        {"'no_flash' = true\n", "no_flash", "false", "'no_flash' = false\n"},
        {"mute = false\n[keys]\nleft = 'A'\n[window]\nwidth = 5\n", "mute", "true",
         "mute = true\n[keys]\nleft = 'A'\n[window]\nwidth = 5\n"},
        {"speed = 1.5\n", "speed", "2", "speed = 2\n"},
        {"hiscores = '/a'\n", "hiscores", "\"/games/h\\u00F6chste.dat\"",
         "hiscores = \"/games/h\\u00F6chste.dat\"\n"},
        {"hiscores = \"\"\"\n/old/HS.DAT\"\"\"\nvolume = 3\n", "hiscores", "'/new.dat'",
         "hiscores = '/new.dat'\nvolume = 3\n"},
        // The same value again leaves the bytes as they were.
        {"volume =   30 # x\n", "volume", "30", "volume =   30 # x\n"},
    };
    for (const auto& c : cases) {
        std::string after;
        ASSERT_NO_THROW(after = with_setting(c.before, "settings.toml", c.key, c.value))
            << c.before;
        EXPECT_EQ(after, c.after) << c.before;
    }
}

TEST(SettingsEdit, ANewKeyGoesAtTheEndOfTheTopLevel) {
    const struct {
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"", "volume", "30", "volume = 30\n"},
        {"# only a note", "volume", "30", "# only a note\nvolume = 30\n"},
        {"mute = true\n", "volume", "30", "mute = true\nvolume = 30\n"},
        {"mute = true", "volume", "30", "mute = true\nvolume = 30\n"},
        {"mute = true\r\n# later\r\n", "volume", "30", "mute = true\r\n# later\r\nvolume = 30\r\n"},
        // After the top level's last key: the blank line and the table's note stay with it.
        {"mute = true # quiet\n\n# my keys\n[keys]\nleft = 'A'\n", "scale", "3",
         "mute = true # quiet\nscale = 3\n\n# my keys\n[keys]\nleft = 'A'\n"},
        {"# settings\n[keys]\nleft = 'A'\n", "scale", "3",
         "# settings\nscale = 3\n[keys]\nleft = 'A'\n"},
        // A key of another table is not the top level's.
        {"[window]\nfullscreen = true\n", "fullscreen", "false",
         "fullscreen = false\n[window]\nfullscreen = true\n"},
        {"\xef\xbb\xbf[keys]\n", "mute", "true", "\xef\xbb\xbfmute = true\n[keys]\n"},
    };
    for (const auto& c : cases) {
        std::string after;
        ASSERT_NO_THROW(after = with_setting(c.before, "settings.toml", c.key, c.value))
            << c.before;
        EXPECT_EQ(after, c.after) << c.before;
    }
}

TEST(SettingsEdit, AGameKeysOtherKeysAreSetAddedOrRemoved) {
    const struct {
        const char* before;
        const char* game_key;
        std::optional<const char*> value;
        const char* after;
    } cases[] = {
        {"[keys]\nleft = 'A' # home row\nright = 'D'\n", "left", "['A', 'J']",
         "[keys]\nleft = ['A', 'J'] # home row\nright = 'D'\n"},
        {"[keys]\nleft = [\n  'A',  # one\n  'J',\n]\nright = 'D'\n", "left", "'K'",
         "[keys]\nleft = 'K'\nright = 'D'\n"},
        {"[keys]\nleft = 'A'\n\n[window]\nwidth = 3\n", "right", "'D'",
         "[keys]\nleft = 'A'\nright = 'D'\n\n[window]\nwidth = 3\n"},
        {"volume = 3\n[keys]\n", "space", "'Left Ctrl'",
         "volume = 3\n[keys]\nspace = 'Left Ctrl'\n"},
        {"volume = 3\n[keys]", "space", "'Left Ctrl'", "volume = 3\n[keys]\nspace = 'Left Ctrl'\n"},
        {"volume = 3\r\n", "up", "'W'", "volume = 3\r\n\r\n[keys]\r\nup = 'W'\r\n"},
        {"", "up", "'W'", "[keys]\nup = 'W'\n"},
        {"keys.left = 'A'\nvolume = 3\n[window]\n", "right", "'D'",
         "keys.left = 'A'\nvolume = 3\nkeys.right = 'D'\n[window]\n"},
        {"keys.left = 'A'\nvolume = 3\n", "left", "'J'", "keys.left = 'J'\nvolume = 3\n"},
        {"[keys]\nleft = 'A'  # mine\nright = 'D'\n", "left", std::nullopt,
         "[keys]\nright = 'D'\n"},
        {"[keys]\r\nleft = 'A'\r\n", "left", std::nullopt, "[keys]\r\n"},
        {"volume = 3\nkeys.left = 'A'\n", "left", std::nullopt, "volume = 3\n"},
        {"[keys]\nleft = 'A'\n", "right", std::nullopt, "[keys]\nleft = 'A'\n"},
    };
    for (const auto& c : cases) {
        std::string after;
        const std::optional<std::string_view> value =
            c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
        ASSERT_NO_THROW(after = with_key_binding(c.before, "settings.toml", c.game_key, value))
            << c.before;
        EXPECT_EQ(after, c.after) << c.before;
    }
}

TEST(SettingsEdit, AnEditTheFileCannotTakeIsRefused) {
    const struct {
        const char* before;
        const char* key;
        const char* value;
        const char* message;
    } cases[] = {
        {"volume = 30\n", "volume", "101",
         "settings.toml:1: volume: must be a whole number from 0 to 100"},
        {"# note\nmute = true\n", "volume", "-1",
         "settings.toml:3: volume: must be a whole number from 0 to 100"},
        {"volume = 30\n", "loudness", "3", "settings.toml:2: loudness: no such setting"},
        {"volume = 30\n", "volume", "3 # quiet",
         "settings.toml: volume: not one TOML value: '3 # quiet'"},
        {"volume = 30\n", "volume", "3\nmute = true", "settings.toml: volume: not one TOML value"},
        {"volume = 30\n", "volume", "", "settings.toml: volume: not one TOML value: ''"},
        {"volume = 30\n", "volume", "'open", "settings.toml: volume: not one TOML value: ''open'"},
        {"volume = 30\n", "volume", "1, 2", "settings.toml: volume: not one TOML value"},
        {"volume = 30\n", "window", "{ width = 3 }",
         "settings.toml: window: a table, not one setting"},
        {"volume = 30\n", "keys", "{}", "settings.toml: keys: a table, not one setting"},
        // A file that is no settings file is not edited.
        {"volume = 300\n", "mute", "true", "settings.toml:1: volume: must be"},
        {"volume = \n", "mute", "true", "settings.toml:1:10: a value must follow '='"},
        // Written with an escape, the key is not found where it stands: adding it again
        // would set it twice.
        {"\"vol\\u0075me\" = 30\n", "volume", "3", "settings.toml:2:10: 'volume' is set twice"},
    };
    for (const auto& c : cases) {
        try {
            with_setting(c.before, "settings.toml", c.key, c.value);
            ADD_FAILURE() << c.before << " took " << c.key << " = " << c.value;
        } catch (const SettingsError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message))
                << c.before << c.key << " = " << c.value << "\ngot: " << e.what();
        }
    }
    const struct {
        const char* before;
        const char* game_key;
        const char* value;
        const char* message;
    } binding_cases[] = {
        {"[keys]\n", "jump", "'A'", "settings.toml: keys.jump: no such game key"},
        {"keys = { left = 'A' }\n", "right", "'D'",
         "settings.toml: keys: a table written inline, which is not changed in place"},
        {"[keys]\nleft = 'A'\n", "right", "'A'",
         "settings.toml:3: keys.right: 'A' is bound to keys.left already"},
        {"[keys]\n", "left", "'F11'", "settings.toml:2: keys.left: 'F11' is the window's key"},
    };
    for (const auto& c : binding_cases) {
        try {
            with_key_binding(c.before, "settings.toml", c.game_key, c.value);
            ADD_FAILURE() << c.before << " took " << c.game_key << " = " << c.value;
        } catch (const SettingsError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message))
                << c.before << c.game_key << " = " << c.value << "\ngot: " << e.what();
        }
    }
}

TEST(SettingsEdit, TextInQuotesIsATomlString) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"", "\"\""},
        {"/games/HS.DAT", "\"/games/HS.DAT\""},
        {"a \"quoted\" \\ name", "\"a \\\"quoted\\\" \\\\ name\""},
        {"tab\there\x7f\x1b", "\"tab\\u0009here\\u007F\\u001B\""},
        {"h\xc3\xb6he", "\"h\xc3\xb6he\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toml_string_text(c.text), c.quoted) << c.text;
        // And it reads back as the same text.
        const Settings settings =
            parse_settings("hiscores = " + toml_string_text(std::string("x") + c.text), "s.toml");
        EXPECT_EQ(settings.hiscores, path_of(std::string("x") + c.text));
    }
}

class SettingsFileEdit : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return folder / "settings.toml"; }
    TempFolder folder;
};

TEST_F(SettingsFileEdit, TheFileIsReplacedKeepingItsMode) {
    if (!testing::files_have_modes()) GTEST_SKIP() << "files have no mode bits on this system";
    namespace fs = std::filesystem;
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    write_file(file(), "# mine\nvolume = 30\n");
    fs::permissions(file(), mode);
    set_setting_in_place(file(), "volume", "40");
    EXPECT_EQ(file_bytes(file()), "# mine\nvolume = 40\n");
    EXPECT_EQ(fs::status(file()).permissions(), mode);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.toml"});
}

TEST_F(SettingsFileEdit, ALinkStaysALinkAndItsTargetIsWritten) {
    if (!testing::has_symbolic_links()) GTEST_SKIP() << "no symbolic links on this system";
    std::filesystem::create_directories(folder / "dotfiles");
    write_file(folder / "dotfiles" / "kib.toml", "volume = 30\n");
    std::filesystem::create_symlink("dotfiles/kib.toml", file());
    set_setting_in_place(file(), "mute", "true");
    set_key_binding_in_place(file(), "left", "'A'");
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(file_bytes(folder / "dotfiles" / "kib.toml"),
              "volume = 30\nmute = true\n\n[keys]\nleft = 'A'\n");
}

TEST_F(SettingsFileEdit, AMissingFileIsMadeWithItsFolder) {
    const auto made = folder / "config" / "moppler-kib" / "settings.toml";
    set_setting_in_place(made, "volume", "40");
    EXPECT_EQ(file_bytes(made), "volume = 40\n");
    set_key_binding_in_place(made, "left", std::nullopt);  // nothing to remove: no change
    EXPECT_EQ(file_bytes(made), "volume = 40\n");
}

TEST_F(SettingsFileEdit, ARefusedEditLeavesTheFileUntouched) {
    const std::string player_file = "# mine\nvolume = 30\n";
    write_file(file(), player_file);
    EXPECT_THROW(set_setting_in_place(file(), "volume", "500"), SettingsError);
    namespace fs = std::filesystem;
    fs::permissions(file(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(set_setting_in_place(file(), "volume", "50"), FileError);
    EXPECT_EQ(file_bytes(file()), player_file);
    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
    write_file(file(), "volume = 30\n#" + std::string(settings_size_bound - 14, 'x') + "\n");
    EXPECT_THROW(set_setting_in_place(file(), "mute", "true"), SettingsError);
    EXPECT_EQ(file_bytes(file()).size(), settings_size_bound);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.toml"});
}

}  // namespace
}  // namespace kib
