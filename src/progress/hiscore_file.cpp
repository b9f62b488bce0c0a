// HS.DAT: its bytes for a table and back, the load at start-up with its prompt, the
// save, and the table view.
#include "progress/hiscore_file.hpp"

#include <optional>

#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/text_file.hpp"

namespace kib {

std::string hiscore_file_bytes(const HighScoreTable& table) {
    TextWriter file;
    for (int i = 1; i <= HighScoreTable::places; ++i) {
        file.write_line(table.place(i).name);
        file.write_line(table.place(i).score);
    }
    return file.close();
}

// Name line, then value line, for each place; the data may end before any item.
bool read_hiscore_bytes(std::string_view bytes, HighScoreTable& table) {
    TextReader file(bytes);
    for (int i = 1; i <= HighScoreTable::places; ++i) {
        if (file.at_end()) return false;
        table.place(i).name = file.read_string();
        if (file.at_end()) return false;
        table.place(i).score = file.read_number();
    }
    return true;
}

namespace {

// DEPARTURE(save-failure-goes-on): a table that cannot be written (created at start-up,
// given its end mark, replaced or saved) ends nothing: the host is told why, the table
// stays in memory and play goes on.
void write_table_file(Game& game, std::string_view bytes) {
    const auto& path = game.options.hiscore_path;
    try {
        FileStore::write_atomic(path, bytes);
    } catch (const FileError& e) {
        game.m.report_trouble("cannot save the high-score table to " + path.string() + ": " +
                              e.reason());
    }
}

// Opening the file for appending and closing it at once gives a table without its end
// mark the mark; a file holding fewer than five entries (a missing one, which the opening
// would create holding only the mark, too) is then replaced as a whole by the default
// table. Each writes the file once.
HighScoreTable read_or_replace(Game& game) {
    const std::optional<std::string> found = FileStore::read(game.options.hiscore_path);
    HighScoreTable table;
    if (found && read_hiscore_bytes(*found, table)) {
        const std::string marked = append_and_close(*found);
        if (marked != *found) write_table_file(game, marked);
        return table;
    }
    write_table_file(game, hiscore_file_bytes(HighScoreTable::defaults()));
    return HighScoreTable::defaults();
}

void wait_for_any_key(Game& game) {
    auto& m = game.m;
    m.flush_keyboard();
    report_screen(game, "load-prompt");
    m.video.set_text_position(25, 26);
    m.video.print_text("Press any key to Continue...");
    while (m.poll_key().empty()) {
    }
}

}  // namespace

void load_hiscores(Game& game) {
    game.s.hiscores = read_or_replace(game);
    wait_for_any_key(game);
}

// DEPARTURE(atomic-save): the table is never written over in place; see replace_file.
// The new table goes to a file beside the old one that then takes its place, so a
// failed write never loses the table that was there.
void save_hiscores(Game& game) {
    write_table_file(game, hiscore_file_bytes(game.s.hiscores));
}

Screen table_screen(Game& game) {
    auto& video = game.video();
    report_screen(game, "table");
    video.clear_screen();
    video.set_text_position(5, 14);
    video.print_text("High Scores", LineEnd::NewLine);
    for (int i = 1; i <= HighScoreTable::places; ++i) {
        const HighScoreEntry& entry = game.s.hiscores.place(i);
        video.set_text_position(7 + i, 8);
        video.print_formatted("\\        \\ - #######", {entry.name, entry.score},
                              LineEnd::NewLine);
    }
    return Screen::Menu;
}

}  // namespace kib
