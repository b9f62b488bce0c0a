// HS.DAT: the high-score file, its load at start-up, its save, and the table view.
#pragma once

#include <string>

#include "app/game.hpp"
#include "app/hiscore_table.hpp"

namespace kib {

// The file's bytes for a table: ten CR LF lines, then one byte 26.
std::string hiscore_file_bytes(const HighScoreTable& table);

// Reads a table from a file's bytes. Returns false when they hold fewer than five
// complete entries (the table is then left partly read).
bool read_hiscore_bytes(std::string_view bytes, HighScoreTable& table);

// The file is game.options.hiscore_path. A table that cannot be written is reported to
// the host (Machine::report_trouble) and kept in memory; the game goes on.
// Start-up step 2: loads the table (creating the default file when the file is missing
// or incomplete), then "Press any key to Continue..." and a key. A path that is no
// high-score file throws FileError.
void load_hiscores(Game& game);
// After a new entry: replaces the file (atomically).
void save_hiscores(Game& game);

// The table view, which ends in the menu.
Screen table_screen(Game& game);

}  // namespace kib
