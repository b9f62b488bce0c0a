// Reads any bytes as a settings file and as the window's state file, and changes one
// setting in place in those it accepts. The reader must never crash, hang or run into
// undefined behaviour (the TOML parser's own faults included): it accepts the text or
// refuses it with one short printable line naming the file. An edit is refused the same
// way, or gives a file the reader accepts holding the old settings with that one value
// changed, the bytes around the change the old file's and the bytes it puts in only the
// new value or its line. Through the file on disk, reading and editing give the same.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/settings.hpp"
#include "host/settings_edit.hpp"

namespace {

namespace fs = std::filesystem;
using kib::HostKey;
using kib::Settings;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// A message is one printable line naming the file, and short whatever the input.
void check_message(const std::string& message, const std::string& file_name) {
    check(message.starts_with(file_name + ":"));
    check(message.size() <= file_name.size() + 300);
    for (char c : message) {
        const auto code = static_cast<unsigned char>(c);
        check(code >= 32 && code <= 126);
    }
    // The check after an edit that keeps nothing else from changing is a last guard; the
    // scanner that places edits must never leave it to catch a mistake.
    check(message.find("cannot be changed in place") == std::string::npos);
}

// An edit, and what it does to the settings read, by other means than the editor's own.
struct EditCase {
    bool binding;  // a [keys] game key, else a top-level setting
    std::string_view key;
    std::optional<std::string_view> value;  // nothing: the game key's line removed
    std::function<void(Settings&)> change;
};

void rebind(Settings& settings, HostKey game_key, const std::vector<std::string>& keys) {
    std::erase_if(settings.keys, [&](const kib::KeyBinding& b) { return b.game_key == game_key; });
    for (const std::string& key : keys) settings.keys.push_back({game_key, key, ""});
}

const std::array<EditCase, 14> edit_cases = {{
    {false, "volume", "70", [](Settings& s) { s.volume = 70; }},
    {false, "volume", "101", nullptr},  // always refused
    {false, "picture", "\"integer\"", [](Settings& s) { s.picture = kib::PictureMode::integer; }},
    {false, "mute", "true", [](Settings& s) { s.mute = true; }},
    {false, "hiscores", "'/games/HS.DAT'", [](Settings& s) { s.hiscores = "/games/HS.DAT"; }},
    {false, "scale", "3", [](Settings& s) { s.scale = 3; }},
    {false, "speed", "0.5", [](Settings& s) { s.speed = 0.5; }},
    {false, "no_flash", "false", [](Settings& s) { s.no_flash = false; }},
    {false, "loudness", "3", nullptr},
    {true, "left", "'J'", [](Settings& s) { rebind(s, HostKey::Left, {"J"}); }},
    {true, "right", "['Keypad 6', 'L']",
     [](Settings& s) {
         rebind(s, HostKey::Right, {"Keypad 6", "L"});
     }},
    {true, "space", std::nullopt, [](Settings& s) { rebind(s, HostKey::Space, {}); }},
    {true, "up", "'F11'", nullptr},
    {true, "jump", "'A'", nullptr},
}};

// The keys of two settings compared as sets: a new game key's line may stand anywhere.
Settings with_keys_sorted(Settings settings) {
    std::sort(settings.keys.begin(), settings.keys.end(), [](const auto& a, const auto& b) {
        return std::tie(a.game_key, a.key_name) < std::tie(b.game_key, b.key_name);
    });
    return settings;
}

// The bytes an edit puts in, trimmed of what the old and new text share at both ends, are
// a part of the new value's line (or of a new [keys] table's lines).
void check_only_the_value_changed(std::string_view before, std::string_view after,
                                  const EditCase& edit) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string_view put_in = after.substr(prefix, after.size() - prefix - suffix);
    if (!edit.value) {
        check(put_in.empty());
        return;
    }
    const std::string line = std::string(edit.key) + " = " + std::string(*edit.value);
    bool fits = false;
    for (std::string_view end : {"\n", "\r\n"}) {
        const std::string e(end);
        for (const std::string& form :
             {e + line + e, e + "keys." + line + e, e + e + "[keys]" + e + line + e}) {
            fits = fits || form.find(put_in) != std::string::npos;
        }
    }
    check(fits);
}

// The edited text is a settings file holding the old settings with the one change.
void check_edit(std::string_view text, const std::string& name, const Settings& before,
                const EditCase& edit, const std::optional<std::string>& edited) {
    if (!edited) return;
    check(edit.change != nullptr);
    Settings expected = before;
    edit.change(expected);
    Settings after;
    try {
        after = kib::parse_settings(*edited, name);
    } catch (const kib::SettingsError&) {
        check(false);
    }
    // Paths compared as the bytes they are; key bindings as sets.
    check(with_keys_sorted(after) == with_keys_sorted(expected));
    check_only_the_value_changed(text, *edited, edit);
}

std::optional<std::string> edited_text(std::string_view text, const std::string& name,
                                       const EditCase& edit) {
    try {
        return edit.binding ? kib::with_key_binding(text, name, edit.key, edit.value)
                            : kib::with_setting(text, name, edit.key, *edit.value);
    } catch (const kib::SettingsError& e) {
        check_message(e.what(), name);
        return std::nullopt;
    }
}

// The folder of this process's own, removed at its end.
const fs::path& scratch_folder() {
    static const fs::path folder = [] {
        std::string made = (fs::temp_directory_path() / "kib-fuzz-XXXXXX").string();
        check(::mkdtemp(made.data()) != nullptr);
        static const std::string removed = made;
        std::atexit([] { fs::remove_all(removed); });
        return fs::path(made);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fs::path file = scratch_folder() / "settings.toml";
    const std::string name = file.string();

    std::optional<Settings> settings;
    try {
        settings = kib::parse_settings(text, name);
    } catch (const kib::SettingsError& e) {
        check_message(e.what(), name);
    }
    try {
        kib::parse_window_state(text, name);
    } catch (const kib::SettingsError& e) {
        check_message(e.what(), name);
    }

    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    try {
        check(kib::read_settings(file) == settings);
    } catch (const kib::SettingsError& e) {
        check(!settings);
        check_message(e.what(), name);
    }
    if (!settings) return 0;

    const EditCase& edit = edit_cases[size % edit_cases.size()];
    const std::optional<std::string> edited = edited_text(text, name, edit);
    check_edit(text, name, *settings, edit, edited);

    // On disk: the file is the edited text, or (refused) left as it was.
    try {
        if (edit.binding) {
            kib::set_key_binding_in_place(file, edit.key, edit.value);
        } else {
            kib::set_setting_in_place(file, edit.key, *edit.value);
        }
        check(edited.has_value());
    } catch (const kib::SettingsError&) {
        check(!edited);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string on_disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    check(on_disk == edited.value_or(std::string(text)));
    return 0;
}
