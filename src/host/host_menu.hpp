// The host's own menu (F1; the controller's Guide, or Back and Start together): its
// entries and their values, moving through them, the game keys' other keys and taking a
// new one, what the player's keys and buttons mean there, and the lines it shows. Every
// host shares it: each draws the lines its own way and carries out the changes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_policy.hpp"
#include "host/key_map.hpp"
#include "host/options.hpp"
#include "host/scaling.hpp"

namespace kib {

// What the menu shows and changes.
struct MenuSettings {
    int volume = default_volume;  // 0 to 100
    bool mute = false;
    PictureMode picture = PictureMode::sharp;
    bool full_screen = false;
    bool no_flash = false;
    bool pause_on_focus_loss = true;
    // The game keys' other keys; of one game key, the one added last comes last.
    std::vector<KeyBinding> key_bindings;
    bool operator==(const MenuSettings&) const = default;
};

// Where the menu's changes are remembered: the settings file, changed in place. Either may
// throw; the change then still holds for this run, and the menu says it is not remembered.
struct SettingsWriter {
    // A top-level setting by its key (volume, mute, picture, no_flash, pause_on_focus_loss)
    // and its value as TOML text (30, true, "integer").
    std::function<void(std::string_view key, std::string_view value_text)> setting;
    // The other keys of a game key (by its name in the [keys] table: left, space, ...), by
    // the window system's names, in order; none left: the game key's line goes.
    std::function<void(std::string_view game_key, const std::vector<std::string>& key_names)> keys;
};

// What the player does in the menu, whatever with.
enum class MenuKey { Up, Down, Left, Right, Choose, Back, Remove, Close };

// The menu's meaning of a key (Up, Down, Left, Right and the keypad's arrows move, Enter
// and Space choose, Esc goes back, Delete and Backspace remove, F1 closes) and of a
// controller button (the D-pad moves, A and Start choose, B and Back go back, X removes,
// Guide closes).
std::optional<MenuKey> menu_key(HostKey key);
std::optional<MenuKey> menu_key(PadButton button);

// What the host carries out after an input: a setting that changed (its new value in
// settings()), the menu closed, or the player leaving the game.
enum class MenuChange {
    None,
    Volume,  // the level or mute
    Picture,
    FullScreen,
    NoFlash,
    PauseOnFocusLoss,
    Keys,
    Closed,
    Leave,
};

struct MenuOutcome {
    MenuChange change = MenuChange::None;
    std::string notice;  // for the player: a key refused, a change not remembered
    bool operator==(const MenuOutcome&) const = default;
};

// One line the menu shows. An entry's lines (a long one takes more) carry its number on
// its page, for the mouse.
struct MenuLine {
    enum class Kind { Title, Entry, Text };
    Kind kind = Kind::Text;
    std::string text;
    bool selected = false;
    int entry = -1;
    bool operator==(const MenuLine&) const = default;
};
// No line is longer.
inline constexpr std::size_t menu_columns = 38;

class HostMenu {
  public:
    explicit HostMenu(SettingsWriter writer) : writer_(std::move(writer)) {}

    bool is_open() const { return open_; }
    // Opens on its first page, on Volume, with the values as they are now.
    void open(MenuSettings now);
    void close() { open_ = false; }
    const MenuSettings& settings() const { return settings_; }

    // A key going down (or repeating): its meaning without the game's bindings, and its
    // name as the window system has it (for a new binding).
    MenuOutcome key_down(HostKey key, bool repeat, std::string_view key_name);
    MenuOutcome button_down(PadButton button);
    // The controller's left stick (-32768..32767, down and right positive): each push past
    // half its travel is one move.
    MenuOutcome stick_moved(int x, int y);
    // A click or touch on a line of lines().
    MenuOutcome line_clicked(int line);
    MenuOutcome press(MenuKey key);

    // Whether the next key is taken as a new key of the game key chosen.
    bool waits_for_key() const { return waiting_; }
    std::vector<MenuLine> lines() const;

  private:
    enum class Page { Main, Keys, Controls };

    MenuOutcome choose(int step);
    MenuOutcome change_main(int step);
    MenuOutcome take_key(HostKey key, std::string_view key_name);
    MenuOutcome remove_key();
    MenuOutcome remember(MenuChange change, std::string_view key, std::string_view value);
    MenuOutcome remember_keys(std::size_t game_key);
    int entries() const;

    SettingsWriter writer_;
    MenuSettings settings_;
    bool open_ = false;
    Page page_ = Page::Main;
    int selected_ = 0;  // on the page shown
    bool waiting_ = false;
    std::optional<MenuKey> stick_;  // where the stick was pushed last, if past half
};

}  // namespace kib
