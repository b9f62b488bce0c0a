// The host menu: its three pages (the settings, the game keys, the controls at a glance),
// moving through them, changing a value and remembering it, and taking a new key for a
// game key.
#include "host/host_menu.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "host/messages.hpp"

namespace kib {

namespace {

// The first page's entries, in the order it shows them.
enum class Entry {
    Volume,
    Picture,
    FullScreen,
    NoFlash,
    PauseOnFocusLoss,
    Keys,
    Controls,
    BackToGame,
    Leave,
};
constexpr std::array<std::string_view, 9> entry_labels{
    "Volume", "Picture",  "Full screen",      "No flashing",    "Pause on focus loss",
    "Keys",   "Controls", "Back to the game", "Leave the game",
};
// A value stands after its label, from this column on.
constexpr std::size_t value_column = 21;

// The game keys the Keys page lists, in its order: each with the keys that are always
// its own (named as the window system names them).
struct GameKeyRow {
    HostKey key;
    std::string_view label;
    std::string_view own_keys;
};
constexpr std::array<GameKeyRow, 10> game_key_rows{{
    {HostKey::Left, "Left", "Left, Keypad 4"},
    {HostKey::Right, "Right", "Right, Keypad 6"},
    {HostKey::Up, "Up", "Up, Keypad 8"},
    {HostKey::Down, "Down", "Down, Keypad 2"},
    {HostKey::End, "End", "End, Keypad 1"},
    {HostKey::PageDown, "PgDn", "PageDown, Keypad 3"},
    {HostKey::Space, "Jump (Space)", "Space"},
    {HostKey::Escape, "Esc", "Escape"},
    {HostKey::Enter, "Enter", "Return, Keypad Enter"},
    {HostKey::Backspace, "Backspace", "Backspace"},
}};
// A game key's keys stand after its label, from this column on.
constexpr std::size_t keys_column = 14;

// The controls at a glance, as the README's tables have them.
constexpr std::array<std::string_view, 18> controls_text{
    "In play      keys        controller",
    "Walk         Left Right  stick, D-pad",
    "One step     End PgDn",
    "Climb        Up Down     stick, D-pad",
    "Jump         Space       A",
    "To the menu  Esc         Back",
    "Joystick control: arrows, Space held",
    "",
    "At the menu  P play, then level 1-5",
    "             S sound, C control",
    "             V scores, Esc leave",
    "Controller   Start/A play, X control",
    "             Y scores, Back leave",
    "Levels       A 1, B 2, X 3, Y 4, RB 5",
    "",
    "Window       F11 full screen, Pause",
    "             F12 screenshot",
    "             F9, F10 volume down, up",
};

bool is_move(MenuKey key) {
    return key == MenuKey::Up || key == MenuKey::Down || key == MenuKey::Left ||
           key == MenuKey::Right;
}

bool same_key_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string padded(std::string_view text, std::size_t width) {
    std::string line(text);
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

std::string_view on_off(bool on) {
    return on ? "on" : "off";
}

std::string_view toml_bool(bool on) {
    return on ? "true" : "false";
}

// A label and its value in lines no longer than the menu's, the value's items (parted by
// ", ") going on in the value's column.
std::vector<std::string> labelled(std::string_view label, std::string_view value,
                                  std::size_t column) {
    std::vector<std::string> lines{padded(label, column)};
    std::size_t at = 0;
    bool first_item = true;
    while (at < value.size()) {
        const std::size_t comma = std::min(value.find(", ", at), value.size());
        std::string item(value.substr(at, comma - at));
        at = comma == value.size() ? comma : comma + 2;
        if (at < value.size()) item += ',';
        std::string& line = lines.back();
        if (!first_item && line.size() + 1 + item.size() > menu_columns) {
            lines.push_back(std::string(column, ' ') + item);
        } else {
            line += (first_item ? "" : " ") + item;
        }
        first_item = false;
    }
    return lines;
}

PictureMode next_picture(PictureMode mode, int step) {
    constexpr std::array<PictureMode, 3> order{PictureMode::sharp, PictureMode::integer,
                                               PictureMode::square};
    const auto at = std::find(order.begin(), order.end(), mode) - order.begin();
    const auto count = static_cast<long>(order.size());
    return order[static_cast<std::size_t>((at + step + count) % count)];
}

// The row of the game key that a key is always one of, or nothing.
std::optional<std::size_t> own_row_of(HostKey key) {
    const KeyAction action = map_key_press({key, false, false});
    if (action.kind != KeyAction::Kind::GameKey) return std::nullopt;
    for (std::size_t i = 0; i < game_key_rows.size(); ++i) {
        if (map_key_press({game_key_rows[i].key, false, false}).key == action.key) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> row_of_game_key(HostKey game_key) {
    for (std::size_t i = 0; i < game_key_rows.size(); ++i) {
        if (game_key_rows[i].key == game_key) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MenuKey> menu_key(HostKey key) {
    switch (key) {
        case HostKey::Up:
        case HostKey::Keypad8:
            return MenuKey::Up;
        case HostKey::Down:
        case HostKey::Keypad2:
            return MenuKey::Down;
        case HostKey::Left:
        case HostKey::Keypad4:
            return MenuKey::Left;
        case HostKey::Right:
        case HostKey::Keypad6:
            return MenuKey::Right;
        case HostKey::Enter:
        case HostKey::KeypadEnter:
        case HostKey::Space:
            return MenuKey::Choose;
        case HostKey::Escape:
            return MenuKey::Back;
        case HostKey::Delete:
        case HostKey::Backspace:
            return MenuKey::Remove;
        case HostKey::F1:
            return MenuKey::Close;
        default:
            return std::nullopt;
    }
}

std::optional<MenuKey> menu_key(PadButton button) {
    switch (button) {
        case PadButton::DPadUp:
            return MenuKey::Up;
        case PadButton::DPadDown:
            return MenuKey::Down;
        case PadButton::DPadLeft:
            return MenuKey::Left;
        case PadButton::DPadRight:
            return MenuKey::Right;
        case PadButton::A:
        case PadButton::Start:
            return MenuKey::Choose;
        case PadButton::B:
        case PadButton::Back:
            return MenuKey::Back;
        case PadButton::X:
            return MenuKey::Remove;
        case PadButton::Guide:
            return MenuKey::Close;
        default:
            return std::nullopt;
    }
}

void HostMenu::open(MenuSettings now) {
    settings_ = std::move(now);
    open_ = true;
    page_ = Page::Main;
    selected_ = static_cast<int>(Entry::Volume);
    waiting_ = false;
    stick_.reset();
}

MenuOutcome HostMenu::key_down(HostKey key, bool repeat, std::string_view key_name) {
    if (!open_) return {};
    if (waiting_) {
        if (repeat) return {};
        if (key == HostKey::Escape) {
            waiting_ = false;
            return {};
        }
        return take_key(key, key_name);
    }
    const std::optional<MenuKey> meaning = menu_key(key);
    if (!meaning || (repeat && !is_move(*meaning))) return {};
    return press(*meaning);
}

MenuOutcome HostMenu::button_down(PadButton button) {
    if (!open_) return {};
    const std::optional<MenuKey> meaning = menu_key(button);
    if (!meaning) return {};
    if (waiting_) {
        // Buttons are no keys: only going back or closing counts.
        if (*meaning == MenuKey::Back) waiting_ = false;
        return *meaning == MenuKey::Close ? press(MenuKey::Close) : MenuOutcome{};
    }
    return press(*meaning);
}

MenuOutcome HostMenu::stick_moved(int x, int y) {
    constexpr int half_travel = 16384;
    std::optional<MenuKey> pushed;
    if (std::abs(y) >= std::abs(x) && std::abs(y) > half_travel) {
        pushed = y < 0 ? MenuKey::Up : MenuKey::Down;
    } else if (std::abs(x) > half_travel) {
        pushed = x < 0 ? MenuKey::Left : MenuKey::Right;
    }
    if (pushed == stick_) return {};
    stick_ = pushed;
    if (!open_ || !pushed || waiting_) return {};
    return press(*pushed);
}

MenuOutcome HostMenu::line_clicked(int line) {
    if (!open_) return {};
    const std::vector<MenuLine> shown = lines();
    if (line < 0 || line >= static_cast<int>(shown.size())) return {};
    if (page_ == Page::Controls) return press(MenuKey::Back);
    const int entry = shown[static_cast<std::size_t>(line)].entry;
    if (entry < 0) return {};
    waiting_ = false;
    selected_ = entry;
    return choose(0);
}

MenuOutcome HostMenu::press(MenuKey key) {
    if (!open_) return {};
    const int count = entries();
    switch (key) {
        case MenuKey::Up:
            if (count > 0) selected_ = (selected_ + count - 1) % count;
            return {};
        case MenuKey::Down:
            if (count > 0) selected_ = (selected_ + 1) % count;
            return {};
        case MenuKey::Left:
            return choose(-1);
        case MenuKey::Right:
            return choose(+1);
        case MenuKey::Choose:
            return choose(0);
        case MenuKey::Back:
            if (page_ == Page::Main) break;
            selected_ = static_cast<int>(page_ == Page::Keys ? Entry::Keys : Entry::Controls);
            page_ = Page::Main;
            waiting_ = false;
            return {};
        case MenuKey::Remove:
            return page_ == Page::Keys ? remove_key() : MenuOutcome{};
        case MenuKey::Close:
            break;
    }
    close();
    return {MenuChange::Closed, {}};
}

int HostMenu::entries() const {
    switch (page_) {
        case Page::Main:
            return static_cast<int>(entry_labels.size());
        case Page::Keys:
            return static_cast<int>(game_key_rows.size());
        case Page::Controls:
            break;
    }
    return 0;
}

// Enter (step 0), Left (-1) or Right (+1) on the entry selected.
MenuOutcome HostMenu::choose(int step) {
    switch (page_) {
        case Page::Main:
            return change_main(step);
        case Page::Keys:
            if (step == 0) waiting_ = true;
            return {};
        case Page::Controls:
            if (step == 0) return press(MenuKey::Back);
            return {};
    }
    return {};
}

MenuOutcome HostMenu::change_main(int step) {
    MenuSettings& s = settings_;
    switch (static_cast<Entry>(selected_)) {
        case Entry::Volume: {
            if (step == 0) {
                s.mute = !s.mute;
                return remember(MenuChange::Volume, "mute", toml_bool(s.mute));
            }
            // Turning the volume up or down turns the sound on.
            const bool was_muted = s.mute;
            s.volume = volume_step(s.volume, step);
            s.mute = false;
            MenuOutcome outcome = remember(MenuChange::Volume, "volume", std::to_string(s.volume));
            if (was_muted && outcome.notice.empty()) {
                outcome = remember(MenuChange::Volume, "mute", toml_bool(false));
            }
            return outcome;
        }
        case Entry::Picture:
            s.picture = next_picture(s.picture, step < 0 ? -1 : 1);
            return remember(MenuChange::Picture, "picture",
                            "\"" + std::string(picture_mode_name(s.picture)) + "\"");
        case Entry::FullScreen:
            // The window remembers its full screen itself, as with F11.
            s.full_screen = !s.full_screen;
            return {MenuChange::FullScreen, {}};
        case Entry::NoFlash:
            s.no_flash = !s.no_flash;
            return remember(MenuChange::NoFlash, "no_flash", toml_bool(s.no_flash));
        case Entry::PauseOnFocusLoss:
            s.pause_on_focus_loss = !s.pause_on_focus_loss;
            return remember(MenuChange::PauseOnFocusLoss, "pause_on_focus_loss",
                            toml_bool(s.pause_on_focus_loss));
        case Entry::Keys:
        case Entry::Controls:
            if (step < 0) return {};
            page_ = static_cast<Entry>(selected_) == Entry::Keys ? Page::Keys : Page::Controls;
            selected_ = 0;
            return {};
        case Entry::BackToGame:
            if (step != 0) return {};
            close();
            return {MenuChange::Closed, {}};
        case Entry::Leave:
            if (step != 0) return {};
            close();
            return {MenuChange::Leave, {}};
    }
    return {};
}

MenuOutcome HostMenu::take_key(HostKey key, std::string_view key_name) {
    waiting_ = false;
    const std::string name(key_name);
    if (name.empty()) return {MenuChange::None, "That key has no name to keep it by"};
    const KeyAction action = map_key_press({key, false, false});
    if (action.kind != KeyAction::Kind::GameKey && action.kind != KeyAction::Kind::None) {
        return {MenuChange::None, name + " is the window's own key"};
    }
    std::optional<std::size_t> taken = own_row_of(key);
    for (const KeyBinding& binding : settings_.key_bindings) {
        if (!taken && same_key_name(binding.key_name, name))
            taken = row_of_game_key(binding.game_key);
    }
    if (taken) {
        return {MenuChange::None,
                name + " is already a key of " + std::string(game_key_rows[*taken].label)};
    }
    const auto row = static_cast<std::size_t>(selected_);
    settings_.key_bindings.push_back({game_key_rows[row].key, name, {}});
    return remember_keys(row);
}

MenuOutcome HostMenu::remove_key() {
    const auto row = static_cast<std::size_t>(selected_);
    const HostKey game_key = game_key_rows[row].key;
    auto& bindings = settings_.key_bindings;
    const auto last = std::find_if(bindings.rbegin(), bindings.rend(),
                                   [&](const KeyBinding& b) { return b.game_key == game_key; });
    if (last == bindings.rend()) {
        return {MenuChange::None, std::string(game_key_rows[row].label) + " has only its own keys"};
    }
    bindings.erase(std::next(last).base());
    return remember_keys(row);
}

MenuOutcome HostMenu::remember(MenuChange change, std::string_view key, std::string_view value) {
    try {
        if (writer_.setting) writer_.setting(key, value);
    } catch (const std::exception& e) {
        return {change, "Not remembered: " + one_line(e.what())};
    }
    return {change, {}};
}

MenuOutcome HostMenu::remember_keys(std::size_t row) {
    const HostKey game_key = game_key_rows[row].key;
    std::vector<std::string> names;
    for (const KeyBinding& binding : settings_.key_bindings) {
        if (binding.game_key == game_key) names.push_back(binding.key_name);
    }
    try {
        if (writer_.keys) writer_.keys(bindable_key_name(game_key), names);
    } catch (const std::exception& e) {
        return {MenuChange::Keys, "Not remembered: " + one_line(e.what())};
    }
    return {MenuChange::Keys, {}};
}

std::vector<MenuLine> HostMenu::lines() const {
    using Kind = MenuLine::Kind;
    std::vector<MenuLine> lines;
    const auto text = [&](std::string_view line) {
        lines.push_back({Kind::Text, std::string(line), false, -1});
    };
    const auto entry = [&](int number, const std::vector<std::string>& entry_lines) {
        for (const std::string& line : entry_lines) {
            lines.push_back({Kind::Entry, line, number == selected_, number});
        }
    };
    const MenuSettings& s = settings_;
    switch (page_) {
        case Page::Main: {
            lines.push_back({Kind::Title, "Menu", false, -1});
            const std::string volume = s.mute ? "muted" : std::to_string(s.volume) + "%";
            const std::array<std::string, 5> values{
                volume, std::string(picture_mode_name(s.picture)),
                std::string(on_off(s.full_screen)), std::string(on_off(s.no_flash)),
                std::string(on_off(s.pause_on_focus_loss))};
            for (std::size_t i = 0; i < entry_labels.size(); ++i) {
                std::string line(entry_labels[i]);
                if (i < values.size()) line = padded(line, value_column) + values[i];
                entry(static_cast<int>(i), {line});
            }
            text("");
            text("Up, Down: choose. Left, Right: change");
            text("Enter: do it. Esc: back to the game");
            break;
        }
        case Page::Keys: {
            lines.push_back({Kind::Title, "Keys", false, -1});
            for (std::size_t i = 0; i < game_key_rows.size(); ++i) {
                const GameKeyRow& row = game_key_rows[i];
                std::string keys(row.own_keys);
                for (const KeyBinding& binding : s.key_bindings) {
                    if (binding.game_key == row.key) keys += ", " + binding.key_name;
                }
                entry(static_cast<int>(i), labelled(row.label, keys, keys_column));
            }
            text("");
            if (waiting_) {
                const auto& row = game_key_rows[static_cast<std::size_t>(selected_)];
                text("Press the new key for " + std::string(row.label));
                text("Esc: none");
            } else {
                text("Enter: add a key to the one chosen");
                text("Delete: take the last added away");
                text("Esc: back");
            }
            break;
        }
        case Page::Controls:
            lines.push_back({Kind::Title, "Controls", false, -1});
            for (const std::string_view line : controls_text) text(line);
            text("");
            text("Esc: back");
            break;
    }
    return lines;
}

}  // namespace kib
