// HS.DAT: the high-score file, its load at start-up, its save, and the table view.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "model/game.hpp"
#include "model/hiscore_table.hpp"

namespace kib {

// The file's bytes for a table: ten CR LF lines, then one byte 26.
std::string hiscore_file_bytes(const HighScoreTable& table);

// Bytes whose lines are not a high-score table's; the message names the line and why.
class NotATable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a table from a file's bytes. Returns false when they hold fewer than five
// complete entries (the table is then left partly read). Throws NotATable when a line
// before the first end mark is one the game never writes: longer than 255 characters,
// a value line (the second of an entry) that holds no number or more than one, any
// other line holding a byte outside 32-126 or a comma, or a carriage return that no
// line feed follows.
bool read_hiscore_bytes(std::string_view bytes, HighScoreTable& table);

// The file is game.options.hiscore_path. A table that cannot be written is reported to
// the host (Machine::report_trouble) and kept in memory; the game goes on.
// Start-up step 2: loads the table (creating the default file when the file is missing
// or incomplete), then "Press any key to Continue..." and a key. A path that is no
// high-score file throws FileError.
void load_hiscores(Game& game);
// After a new entry, already in the table in memory: puts it into the table on disk as it
// is now (another game may have saved meanwhile) and replaces the file atomically; the
// table in memory becomes the one saved.
void save_hiscores(Game& game, const HighScoreEntry& new_entry);

// The table view, which ends in the menu.
Screen table_screen(Game& game);

}  // namespace kib
