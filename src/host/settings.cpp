// The settings file: its keys and their rules (the command line's own), read with
// toml++ in the order the file has them.
#include "host/settings.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <span>
#include <system_error>
#include <utility>

#include "host/bounded_read.hpp"
#include "host/host_system.hpp"
#include "host/messages.hpp"
#include "host/toml_reading.hpp"
#include "host/toml_text.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

// A value that breaks its key's rule; the requirement words the rule.
struct Refused {
    std::string requirement;
};

int whole_number(const toml::node& node, const WholeNumberRule& rule) {
    const toml::value<std::int64_t>* number = node.as_integer();
    if (number == nullptr || !rule.allows(number->get())) throw Refused{rule.requirement()};
    return static_cast<int>(number->get());
}

bool true_or_false(const toml::node& node) {
    const toml::value<bool>* flag = node.as_boolean();
    if (flag == nullptr) throw Refused{"true or false"};
    return flag->get();
}

// A whole number is a speed too: speed = 2.
double speed(const toml::node& node) {
    std::optional<double> value;
    if (const toml::value<double>* number = node.as_floating_point()) value = number->get();
    if (const toml::value<std::int64_t>* number = node.as_integer()) {
        value = static_cast<double>(number->get());
    }
    if (!value || !speed_rule.allows(*value)) throw Refused{speed_rule.requirement()};
    return *value;
}

PictureMode picture(const toml::node& node) {
    const toml::value<std::string>* name = node.as_string();
    const std::optional<PictureMode> mode = name ? picture_mode_named(name->get()) : std::nullopt;
    if (!mode) throw Refused{std::string(picture_requirement)};
    return *mode;
}

// A NUL would end the name where the system reads it: another file than the one written.
std::filesystem::path file_name(const toml::node& node) {
    const toml::value<std::string>* name = node.as_string();
    if (name == nullptr || name->get().empty()) throw Refused{"a file name"};
    if (name->get().find('\0') != std::string::npos) throw Refused{"a file name without a NUL"};
    return path_of(name->get());
}

struct SettingKey {
    std::string_view name;
    std::function<void(const toml::node&, Settings&)> read;
};

const std::array<SettingKey, 3> window_keys = {{
    {"width", [](auto& n, Settings& s) { s.window.width = whole_number(n, window_size_rule); }},
    {"height", [](auto& n, Settings& s) { s.window.height = whole_number(n, window_size_rule); }},
    {"fullscreen", [](auto& n, Settings& s) { s.window.fullscreen = true_or_false(n); }},
}};

const std::array<SettingKey, 10> top_keys = {{
    {"scale", [](auto& n, Settings& s) { s.scale = whole_number(n, scale_rule); }},
    {"fullscreen", [](auto& n, Settings& s) { s.fullscreen = true_or_false(n); }},
    {"picture", [](auto& n, Settings& s) { s.picture = picture(n); }},
    {"volume", [](auto& n, Settings& s) { s.volume = whole_number(n, volume_rule); }},
    {"mute", [](auto& n, Settings& s) { s.mute = true_or_false(n); }},
    {"speed", [](auto& n, Settings& s) { s.speed = speed(n); }},
    {"no_flash", [](auto& n, Settings& s) { s.no_flash = true_or_false(n); }},
    {"hiscores", [](auto& n, Settings& s) { s.hiscores = file_name(n); }},
    {"pause_on_focus_loss", [](auto& n, Settings& s) { s.pause_on_focus_loss = true_or_false(n); }},
    {"controller_mappings", [](auto& n, Settings& s) { s.controller_mappings = file_name(n); }},
}};

// A key's name as the window system has it: printable, short.
std::string key_name(const toml::node& node) {
    const toml::value<std::string>* name = node.as_string();
    const bool fits = name != nullptr && !name->get().empty() && name->get().size() <= 32 &&
                      std::all_of(name->get().begin(), name->get().end(),
                                  [](char c) { return c >= ' ' && c <= '~'; });
    if (!fits) throw Refused{"a key's name, such as \"A\" or \"Keypad 5\", or a list of them"};
    return name->get();
}

// left = "A", or left = ["A", "Keypad 4"]: more keys for the game's Left.
std::vector<std::string> key_names(const toml::node& node) {
    if (const toml::array* list = node.as_array()) {
        std::vector<std::string> names;
        for (const toml::node& item : *list) names.push_back(key_name(item));
        return names;
    }
    return {key_name(node)};
}

constexpr std::string_view window_table = "window";
constexpr std::string_view keys_table = "keys";

bool same_key_name(std::string_view a, std::string_view b) {
    // The window system finds a key by its name in any case.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The keys the window keeps for itself (the window host's host_key, and F1 for its menu),
// by the names the window system gives them, and what each does there.
struct WindowKey {
    std::string_view name;
    std::string_view action;
};
const std::array<WindowKey, 8> window_keys_named = {{
    {"F1", "the host menu"},
    {"F9", "volume down"},
    {"F10", "volume up"},
    {"F11", "full screen"},
    {"F12", "a screenshot"},
    {"Pause", "pause"},
    {"VolumeDown", "volume down"},
    {"VolumeUp", "volume up"},
}};
// Enter's keys: the game's Enter, and with Alt the window's full screen. Only the game's
// Enter may have them.
const std::array<std::string_view, 2> enter_key_names = {"Return", "Keypad Enter"};

// Why a key cannot be bound to a game key: it is the window's own, or nothing.
std::optional<std::string> kept_by_the_window(std::string_view key, HostKey game_key) {
    for (const WindowKey& kept : window_keys_named) {
        if (same_key_name(key, kept.name)) {
            return "'" + std::string(key) + "' is the window's key for " + std::string(kept.action);
        }
    }
    for (std::string_view enter : enter_key_names) {
        if (game_key != HostKey::Enter && same_key_name(key, enter)) {
            return "'" + std::string(key) +
                   "' is Enter's key, and with Alt the window's full screen";
        }
    }
    return std::nullopt;
}

// A key's name in a message: as it is when it is a plain name, quoted and escaped when not.
std::string shown_key(std::string_view name) {
    const bool plain = is_bare_key(name) && name.size() <= longest_excerpt;
    return plain ? std::string(name) : quoted_excerpt(name);
}

// Reads the keys of a table in the order the file has them, so that the first fault in
// the file is the one named.
class SettingsReader {
  public:
    SettingsReader(const std::filesystem::path& file, Settings& settings)
        : file_(file), settings_(settings) {}

    void read_top(const toml::table& table) { read(table, top_keys, ""); }
    // The window's state file holds the [window] table alone.
    void read_window_state(const toml::table& table) {
        keys_allowed_ = false;
        read(table, {}, "");
    }

  private:
    struct Entry {
        std::uint32_t line;
        std::string name;
        const toml::node* node;
    };

    static std::vector<Entry> in_file_order(const toml::table& table) {
        std::vector<Entry> entries;
        for (auto&& [key, node] : table) {
            entries.push_back({key.source().begin.line, std::string(key.str()), &node});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.line < b.line; });
        return entries;
    }

    void read(const toml::table& table, std::span<const SettingKey> keys, std::string_view prefix) {
        for (const Entry& entry : in_file_order(table)) read_entry(entry, keys, prefix);
    }

    void read_entry(const Entry& entry, std::span<const SettingKey> keys, std::string_view prefix) {
        const std::string name = std::string(prefix) + shown_key(entry.name);
        if (prefix.empty() && entry.name == window_table) {
            const toml::table* window = entry.node->as_table();
            if (window == nullptr)
                fail(entry.line, name, "must be a table of width, height and fullscreen");
            read(*window, window_keys, name + ".");
            return;
        }
        if (prefix.empty() && keys_allowed_ && entry.name == keys_table) {
            const toml::table* bindings = entry.node->as_table();
            if (bindings == nullptr) fail(entry.line, name, "must be a table of game keys");
            read_bindings(*bindings, name + ".");
            return;
        }
        auto key = std::find_if(keys.begin(), keys.end(),
                                [&](const SettingKey& k) { return k.name == entry.name; });
        if (key == keys.end()) fail(entry.line, name, "no such setting");
        try {
            key->read(*entry.node, settings_);
        } catch (const Refused& refused) {
            fail(entry.line, name, "must be " + refused.requirement);
        }
    }

    void read_bindings(const toml::table& table, const std::string& prefix) {
        for (const Entry& entry : in_file_order(table)) {
            const std::string name = prefix + shown_key(entry.name);
            const std::optional<HostKey> game_key = bindable_key_named(entry.name);
            if (!game_key)
                fail(entry.line, name, "no such game key (" + bindable_key_names() + ")");
            std::vector<std::string> keys;
            try {
                keys = key_names(*entry.node);
            } catch (const Refused& refused) {
                fail(entry.line, name, "must be " + refused.requirement);
            }
            for (std::string& key : keys) bind(entry.line, name, *game_key, std::move(key));
        }
    }

    // One key has one meaning: a second game key's, or the window's own, would take it.
    void bind(std::uint32_t line, const std::string& name, HostKey game_key, std::string key) {
        if (const std::optional<std::string> kept = kept_by_the_window(key, game_key)) {
            fail(line, name, *kept);
        }
        for (const KeyBinding& earlier : settings_.keys) {
            if (earlier.game_key != game_key && same_key_name(earlier.key_name, key)) {
                fail(line, name,
                     "'" + key + "' is bound to keys." +
                         std::string(bindable_key_name(earlier.game_key)) + " already");
            }
        }
        settings_.keys.push_back({game_key, std::move(key), where(line, name)});
    }

    std::string where(std::uint32_t line, const std::string& name) const {
        return shown_path(text_of(file_)) + ":" + std::to_string(line) + ": " + name;
    }

    [[noreturn]] void fail(std::uint32_t line, const std::string& name,
                           const std::string& what) const {
        throw SettingsError(where(line, name) + ": " + what);
    }

    const std::filesystem::path& file_;
    Settings& settings_;
    bool keys_allowed_ = true;
};

constexpr std::string_view window_state_name = "window.toml";

}  // namespace

Settings parse_settings(std::string_view text, const std::filesystem::path& file) {
    const toml::table table = read_toml(text, file);
    Settings settings;
    SettingsReader(file, settings).read_top(table);
    return settings;
}

WindowSettings parse_window_state(std::string_view text, const std::filesystem::path& file) {
    const toml::table table = read_toml(text, file);
    Settings settings;
    SettingsReader(file, settings).read_window_state(table);
    return settings.window;
}

std::optional<std::string> read_settings_text(const std::filesystem::path& file,
                                              std::size_t bound) {
    try {
        return read_bounded_file(file, bound);
    } catch (const FileError& e) {
        throw SettingsError(e.what());
    }
}

void write_settings_text(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw FileError("cannot write " + file.string() + ": " + error.message(),
                            error.message());
        }
    }
    replace_file(file, text);
}

std::optional<Settings> read_settings(const std::filesystem::path& file) {
    const std::optional<std::string> text = read_settings_text(file, settings_size_bound);
    if (!text) return std::nullopt;
    return parse_settings(*text, file);
}

void apply_settings(const Settings& settings, Options& options) {
    if (settings.scale) options.scale = *settings.scale;
    if (settings.fullscreen) options.fullscreen = *settings.fullscreen;
    if (settings.picture) options.picture = *settings.picture;
    if (settings.volume) options.volume = *settings.volume;
    if (settings.mute) options.mute = *settings.mute;
    if (settings.speed) options.speed = *settings.speed;
    if (settings.no_flash) options.no_flash = *settings.no_flash;
    if (settings.hiscores) options.hiscores = *settings.hiscores;
    if (settings.pause_on_focus_loss) options.pause_on_focus_loss = *settings.pause_on_focus_loss;
    if (settings.controller_mappings) options.controller_mappings = *settings.controller_mappings;
    options.key_bindings = settings.keys;
}

std::filesystem::path default_state_path() {
    const std::filesystem::path folder = program_state_folder();
    return folder.empty() ? folder : folder / window_state_name;
}

Options load_options(const std::vector<std::string_view>& args,
                     const std::filesystem::path& default_file) {
    const Options command_line = parse_options(args);
    if (command_line.help || command_line.version) return command_line;
    const std::filesystem::path file = command_line.config.value_or(default_file);
    Options from_file;
    if (!file.empty()) {
        const std::optional<Settings> settings = read_settings(file);
        if (settings) {
            apply_settings(*settings, from_file);
        } else if (command_line.config) {
            throw UsageError("--config needs an existing file, not '" + shown_path(text_of(file)) +
                             "'");
        }
        from_file.config = file;
    }
    return parse_options(args, std::move(from_file));
}

}  // namespace kib
