// HS.DAT: its bytes for a table and back, the load at start-up with its prompt, the
// save, and the table view.
#include "progress/hiscore_file.hpp"

#include <optional>

#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"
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

namespace {

// The longest line a table holds: the longest string the game's BASIC keeps.
constexpr std::size_t longest_line = 255;

// What the game writes on a name line: the characters a name takes.
bool is_name_byte(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126 && c != ',';
}

bool is_blank(char c) {
    return c == ' ';
}

std::string_view without_blanks_around(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

// A line of the data as the game writes it, or NotATable saying why not. Value lines are
// the second of each of the table's entries; the lines after the table are never read,
// but they are held to the name lines' bytes.
void check_line(std::string_view line, int number) {
    auto refuse = [number](const std::string& why) {
        throw NotATable("line " + std::to_string(number) + " " + why);
    };
    if (line.size() > longest_line) {
        refuse("is longer than " + std::to_string(longest_line) + " characters");
    }
    if (line.find('\r') != std::string_view::npos) {
        refuse("holds a carriage return without its line feed");
    }
    const bool value_line = number % 2 == 0 && number <= 2 * HighScoreTable::places;
    if (value_line) {
        const std::string_view value = without_blanks_around(line);
        const std::size_t length = number_length(value);
        if (length == 0) refuse("holds no number");
        if (length != value.size()) refuse("holds more than a number");
        return;
    }
    for (char c : line) {
        if (!is_name_byte(c)) {
            refuse("holds the byte " + std::to_string(static_cast<unsigned char>(c)) +
                   ", which no table holds");
        }
    }
}

// DEPARTURE(hiscore-load-limits): the lines of the data are the game's own or the file
// is refused, instead of being read as whatever they happen to say.
// Lines end at CR LF or at a LF alone; the data ends at its first end mark. Returns the
// number of lines the data holds.
int check_table_lines(std::string_view bytes) {
    std::string_view data = bytes.substr(0, bytes.find(end_of_file_byte));
    int number = 0;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        check_line(line, ++number);
    }
    return number;
}

// DEPARTURE(hiscore-load-limits): a file that reads as fewer than five entries is a table
// cut short only when it is empty, holds the end mark, or holds at least one whole entry
// (a name line and its score line). Anything else short, a one-line note or a key file
// named as the table by mistake, is refused rather than replaced by the default table.
void check_cut_short(std::string_view bytes) {
    if (bytes.empty() || bytes.find(end_of_file_byte) != std::string_view::npos) return;
    if (check_table_lines(bytes) < 2) {
        throw NotATable("it holds no whole entry, a name line and its score line");
    }
}

}  // namespace

// Name line, then value line, for each place; the data may end before any item.
bool read_hiscore_bytes(std::string_view bytes, HighScoreTable& table) {
    check_table_lines(bytes);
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
void tell_save_failed(Game& game, const FileError& e) {
    game.m.report_trouble("cannot save the high-score table to " +
                          text_of(game.options.hiscore_path) + ": " + e.reason());
}

void write_table_file(Game& game, std::string_view bytes) {
    try {
        FileStore::write_atomic(game.options.hiscore_path, bytes);
    } catch (const FileError& e) {
        tell_save_failed(game, e);
    }
}

// read_hiscore_bytes, a file whose lines are not a table's ending the program.
bool read_table_file(const std::filesystem::path& path, std::string_view bytes,
                     HighScoreTable& table) {
    try {
        return read_hiscore_bytes(bytes, table);
    } catch (const NotATable& e) {
        throw FileError(text_of(path) + ": not a high-score table (" + e.what() + ")");
    }
}

void refuse_unless_cut_short(const std::filesystem::path& path, std::string_view bytes) {
    try {
        check_cut_short(bytes);
    } catch (const NotATable& e) {
        throw FileError(text_of(path) + ": not a high-score table (" + e.what() + ")");
    }
}

// Opening the file for appending and closing it at once gives a table without its end
// mark the mark; a file holding fewer than five entries (a missing one, which the opening
// would create holding only the mark, too) is then replaced as a whole by the default
// table. Each writes the file once.
HighScoreTable read_or_replace(Game& game) {
    const auto& path = game.options.hiscore_path;
    const std::optional<std::string> found = FileStore::read(path);
    HighScoreTable table;
    if (found && read_table_file(path, *found, table)) {
        const std::string marked = append_and_close(*found);
        if (marked != *found) write_table_file(game, marked);
        return table;
    }
    if (found) refuse_unless_cut_short(path, *found);
    write_table_file(game, hiscore_file_bytes(HighScoreTable::defaults()));
    return HighScoreTable::defaults();
}

void wait_for_any_key(Game& game) {
    auto& m = game.m;
    m.flush_keyboard();
    report_screen(game, Screen::LoadPrompt);
    m.video.set_text_position(25, 26);
    m.video.print_text("Press any key to Continue...");
    while (m.poll_key().empty()) {
    }
}

}  // namespace

void load_hiscores(Game& game) {
    // DEPARTURE(stale-temporaries): the temporary files of saves that never finished (the
    // run that made one has ended, or it is more than an hour old) are removed first.
    remove_stale_temporaries(game.options.hiscore_path);
    game.s.hiscores = read_or_replace(game);
    wait_for_any_key(game);
}

// DEPARTURE(atomic-save): the table is never written over in place; see replace_file.
// The new table goes to a file beside the old one that then takes its place, so a
// failed write never loses the table that was there.
// DEPARTURE(merged-save): the new entry goes into the table as it is on disk now, by the
// table's own ordering, so a game that ended meanwhile keeps its entry too; the table in
// memory becomes the merged one. With no table on disk to read, this game's table is
// written as it stands.
void save_hiscores(Game& game, const HighScoreEntry& new_entry) {
    HighScoreTable merged = game.s.hiscores;
    auto merge = [&](const std::optional<std::string>& on_disk) {
        merged = game.s.hiscores;
        HighScoreTable found;
        try {
            if (on_disk && read_hiscore_bytes(*on_disk, found)) {
                const int place = found.place_for(new_entry.score);
                if (place != 0) found.insert(place, new_entry.name, new_entry.score);
                merged = found;
            }
        } catch (const NotATable&) {
            // No table there now: this game's own is written.
        }
        return hiscore_file_bytes(merged);
    };
    try {
        game.m.save_shared([&] { FileStore::write_merged(game.options.hiscore_path, merge); });
        game.s.hiscores = merged;
    } catch (const FileError& e) {
        tell_save_failed(game, e);
    }
}

Screen table_screen(Game& game) {
    auto& video = game.m.video;
    report_screen(game, Screen::Table);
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
