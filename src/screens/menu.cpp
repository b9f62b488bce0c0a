// The menu: a box of five lines at the bottom of the screen, drawn over whatever the
// screen shows, from which the player starts a game, switches sound and control, views
// the high scores or leaves. Keys that are no menu choice collect into the typed code,
// which room entry reads when the game starts.
#include <array>
#include <string>
#include <string_view>

#include "play/robots.hpp"
#include "screens/screens.hpp"

namespace kib {

namespace {

// The box the menu lines sit in.
constexpr int box_left = 53;
constexpr int box_top = 146;
constexpr int box_right = 258;
constexpr int box_bottom = 198;

// The typed code never holds more than this; a further character empties it.
constexpr std::size_t typed_code_limit = 4;

// The silencing call: stops any tone or tune still sounding.
constexpr float silence_frequency = 40;

// One line of the menu. The two texts of a line are the same length, so either one
// fully overwrites the other; lines naming no setting have the same text in both.
struct MenuLine {
    int row;
    int column;
    std::string_view when_set;    // the sound on, or keyboard control
    std::string_view when_clear;  // any other sound flag or control mode
    LineEnd end;
};

enum MenuLineIndex { play_line, sound_line, control_line, view_line, exit_line, line_count };

constexpr std::array<MenuLine, line_count> menu_lines = {{
    {20, 10, "P   -  Play game", "P   -  Play game", LineEnd::NewLine},
    {21, 10, "S   -  Play Sound on ", "S   -  Play Sound off", LineEnd::NewLine},
    {22, 10, "C   -  Keyboard Control", "C   -  Joystick Control", LineEnd::NewLine},
    {23, 10, "V   -  View High Scores", "V   -  View High Scores", LineEnd::NewLine},
    {24, 8, "`esc' -  Exit to DOS", "`esc' -  Exit to DOS", LineEnd::Keep},
}};

bool line_setting(const Game& game, int index) {
    if (index == sound_line) return game.sound_is_on();
    if (index == control_line) return game.keyboard_mode();
    return true;
}

// Prints the menu lines from `first` to the last, each for the current settings.
void print_menu_lines(Game& game, int first) {
    Video& video = game.m.video;
    for (int i = first; i < line_count; ++i) {
        const MenuLine& line = menu_lines[i];
        video.set_text_position(line.row, line.column);
        video.print_text(line_setting(game, i) ? line.when_set : line.when_clear, line.end);
    }
}

// S and C reprint their own line and every line under it, and start a new typed code.
void reprint_from(Game& game, int first) {
    print_menu_lines(game, first);
    game.s.typed_code.clear();
}

void silence(Game& game) {
    game.m.play_tone(silence_frequency, silence_ticks);
}

// The sound flag's bitwise complement as a whole number: 1 and -2 alternate.
float complement(float flag) {
    return static_cast<float>(~static_cast<int>(flag));
}

void toggle_sound(Game& game) {
    silence(game);
    game.s.sound_flag = complement(game.s.sound_flag);
    reprint_from(game, sound_line);
}

void toggle_control(Game& game) {
    silence(game);
    game.s.control_mode =
        game.s.control_mode == joystick_control ? keyboard_control : joystick_control;
    reprint_from(game, control_line);
}

// Any key that is no menu choice, the empty result and extended keys included.
void collect_typed_key(Game& game, const std::string& key) {
    std::string& code = game.s.typed_code;
    code += key;
    if (code.size() > typed_code_limit) code.clear();
}

// The wait for a key: the title animation until the first P or V, then one poll.
std::string wait_for_key(Game& game) {
    if (game.s.title_done == 0) return title_animation(game);
    return game.m.poll_key();
}

bool is_key(const std::string& key, char capital) {
    return key.size() == 1 && (key[0] == capital || key[0] == capital - 'A' + 'a');
}

// Esc: back to the 80-column text screen, cleared, and the program ends.
Screen leave_program(Game& game) {
    report_screen(game, Screen::Exit);
    game.m.video.set_screen_mode(ScreenMode::Text, 0, 0);
    game.m.video.clear_screen();
    return Screen::Exit;
}

// The level prompt accepts the keys 1 to 5 only.
bool is_level_digit(const std::string& key) {
    return !key.empty() && key[0] >= '1' && key[0] <= '5';
}

}  // namespace

void draw_menu(Game& game) {
    Video& video = game.m.video;
    video.set_text_position(std::nullopt, std::nullopt, Cursor::Hidden);
    draw_text_box(video, box_left, box_top, box_right, box_bottom);
    print_menu_lines(game, play_line);
}

Screen menu(Game& game) {
    report_screen(game, Screen::Menu);
    draw_menu(game);
    game.s.typed_code.clear();
    return Screen::MenuWait;
}

Screen menu_wait(Game& game) {
    for (;;) {
        const std::string key = wait_for_key(game);
        if (key == keys::escape) return leave_program(game);
        if (is_key(key, 'S')) {
            toggle_sound(game);
        } else if (is_key(key, 'C')) {
            toggle_control(game);
        } else if (is_key(key, 'P') || is_key(key, 'V')) {
            game.s.title_done = 1;
            silence(game);
            return is_key(key, 'P') ? Screen::LevelPrompt : Screen::Table;
        } else {
            collect_typed_key(game, key);
        }
    }
}

Screen new_game(Game& game) {
    report_screen(game, Screen::LevelPrompt);
    GameState& s = game.s;
    Video& video = game.m.video;
    video.clear_screen();
    game.layout.restart_layouts();
    s.men_left = 3;
    s.room_number = room::none;
    s.score = 0;
    s.level = 1;
    s.walk_direction = 0;
    s.vertical_direction = 0;
    s.fall_counter = 0;

    video.clear_screen();
    video.set_text_position(23, 4, Cursor::Hidden);
    video.print_text("(Can you find the Special room?)", LineEnd::NewLine);
    video.set_text_position(12, 14);
    video.print_text("Level (1-5)?");

    std::string key;
    do key = game.m.poll_key();
    while (!is_level_digit(key));
    video.print_text(key, LineEnd::NewLine);
    s.level = static_cast<float>(key[0] - '0');
    return Screen::LevelSettings;
}

Screen level_settings(Game& game) {
    apply_level_settings(game.s);
    return Screen::RoomEntry;
}

}  // namespace kib
