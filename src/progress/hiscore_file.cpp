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

// Opening the file for appending and closing it at once: a missing file is created
// holding only the end mark, an existing one gains the mark if it had none.
std::string make_sure_file_exists(const std::filesystem::path& path) {
    const std::optional<std::string> found = FileStore::read(path);
    const std::string marked = append_and_close(found.value_or(""));
    if (!found || marked != *found) FileStore::write_atomic(path, marked);
    return marked;
}

// A file holding fewer than five entries is replaced as a whole by the default table,
// which is then read back from the file.
HighScoreTable read_or_replace(const std::filesystem::path& path, const std::string& bytes) {
    HighScoreTable table;
    if (read_hiscore_bytes(bytes, table)) return table;
    FileStore::write_atomic(path, hiscore_file_bytes(HighScoreTable::defaults()));
    const std::optional<std::string> written = FileStore::read(path);
    if (!written || !read_hiscore_bytes(*written, table)) {
        throw FileError(path.string() + ": the default high-score table did not read back");
    }
    return table;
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
    const auto& path = game.options.hiscore_path;
    game.s.hiscores = read_or_replace(path, make_sure_file_exists(path));
    wait_for_any_key(game);
}

// DEPARTURE(atomic-save): the table is never written over in place; see
// FileStore::write_atomic.
// The new table goes to a file beside the old one that then takes its place, so a
// failed write never loses the table that was there.
void save_hiscores(Game& game) {
    FileStore::write_atomic(game.options.hiscore_path, hiscore_file_bytes(game.s.hiscores));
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
