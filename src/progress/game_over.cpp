// The game-over box and the high-score entry: the name typed at the cursor, then the
// table saved.
#include "progress/game_over.hpp"

#include <string>

#include "model/scenery.hpp"
#include "progress/hiscore_file.hpp"

namespace kib {

namespace {

constexpr int longest_name = 10;  // keystrokes
constexpr int game_over_pause_iterations = 2500;

// DEPARTURE(name-filter): only characters 32-126, comma refused; a control character would
// cut the file short at the next start.
// Names are read back from the file a line at a time and as one item, so a name holds
// only printable characters and never a comma. Control characters and extended keys
// are refused like the comma.
bool fits_in_a_name(const std::string& key) {
    if (key.size() != 1) return false;
    const char c = key.front();
    return c >= 32 && c <= 126 && c != ',';
}

// Backspace: a blank over the last character typed, and the cursor back on it.
void rub_out_last_character(Video& video) {
    const int column = video.get_text_column() - 1;
    video.set_text_position(std::nullopt, column);
    video.print_text(" ");
    video.set_text_position(std::nullopt, column);
}

// Typed at the cursor until Enter or the tenth keystroke.
std::string type_name(Game& game) {
    auto& video = game.m.video;
    std::string name;
    while (true) {
        const std::string key = game.m.poll_key();
        if (key == keys::enter) break;
        if (key == keys::backspace) {
            if (!name.empty()) {
                rub_out_last_character(video);
                name.pop_back();
            }
            continue;
        }
        if (!fits_in_a_name(key)) continue;
        video.print_text(key);
        name += key;
        if (name.size() == longest_name) break;
    }
    return name;
}

}  // namespace

Screen game_over(Game& game) {
    auto& m = game.m;
    report_screen(game, Screen::GameOver);
    draw_text_box(m.video, 120, 90, 204, 108);
    m.video.set_text_position(13, 17);
    m.video.print_text("GAME OVER", LineEnd::NewLine);
    m.pause(game_over_pause_iterations);
    // Without a place the menu comes up over the room and the game-over box.
    if (game.s.hiscores.place_for(game.s.score) == 0) return Screen::Menu;
    return Screen::HiscoreEntry;
}

Screen hiscore_entry(Game& game) {
    auto& video = game.m.video;
    auto& s = game.s;
    const int place = s.hiscores.place_for(s.score);
    if (place == 0) return Screen::Menu;  // only game over leads here, with a place
    report_screen(game, Screen::HiscoreEntry);
    video.clear_screen();
    video.set_text_position(10, 12);
    video.print_text("High Score !!", LineEnd::NewLine);
    video.set_text_position(15, 12);
    video.print_text(" #");
    video.print_number(static_cast<float>(place));
    video.print_text(" - ");
    video.set_text_position(std::nullopt, std::nullopt, Cursor::Shown);

    const HighScoreEntry entry{type_name(game), s.score};
    s.hiscores.insert(place, entry.name, entry.score);
    save_hiscores(game, entry);
    video.clear_screen();
    return Screen::Table;
}

}  // namespace kib
