// Reads any bytes as a high-score file, as bytes and as the file start-up meets. The
// reader must never crash or hang; it either refuses the bytes as no table's (NotATable)
// or reads names of at most 255 characters 32-126 with no blanks around them and no
// comma; and a complete table it reads is written and read back unchanged.
//
// Start-up, on the bytes as HS.DAT in a folder of this process's own, beside a stale
// temporary file of an earlier save and a file of the player's: the stale file goes and
// the player's stays; what the reader refuses (or what is larger than the file may be)
// ends start-up with a FileError and is left byte for byte; anything else loads as the
// reader reads it, the file given its end mark (the append-and-close) or, when it holds
// fewer than five entries, replaced by the default table; the table saved after it is
// the table in memory. Nothing else is ever left beside the file.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "model/game.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/machine.hpp"
#include "platform/text_file.hpp"
#include "progress/hiscore_file.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

bool is_clean_name(const std::string& name) {
    if (name.size() > 255) return false;
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return false;
    for (char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126 || c == ',') return false;
    }
    return true;
}

// Values the file writes as plain digits.
bool is_plain_score(float value) {
    return std::isfinite(value) && value >= 0 && value < 1e7f && value == std::floor(value);
}

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The bytes as the reader alone takes them: false when refused.
bool check_bytes(std::string_view bytes, kib::HighScoreTable& table, bool& complete) {
    try {
        complete = kib::read_hiscore_bytes(bytes, table);
    } catch (const kib::NotATable&) {
        return false;
    }
    for (int i = 1; i <= kib::HighScoreTable::places; ++i) {
        check(is_clean_name(table.place(i).name));
    }
    if (!complete) return true;

    kib::HighScoreTable again;
    check(kib::read_hiscore_bytes(kib::hiscore_file_bytes(table), again));
    for (int i = 1; i <= kib::HighScoreTable::places; ++i) {
        check(again.place(i).name == table.place(i).name);
        if (is_plain_score(table.place(i).score)) {
            check(again.place(i).score == table.place(i).score);
        }
    }
    return true;
}

// A folder of this process's own, removed at its end.
const fs::path& folder() {
    static const kib::testing::TempFolder made;
    return made.path();
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Answers the start-up prompt and tells whether the game reported any trouble.
class PromptAnswerer : public kib::Host {
  public:
    void check(kib::Machine& machine, kib::CheckPoint where) override {
        if (where == kib::CheckPoint::BeforePoll) machine.keyboard.push(" ");
    }
    void trouble(kib::Machine&, const std::string&) override { troubled = true; }
    bool troubled = false;
};

void check_start_up(std::string_view bytes, bool read, const kib::HighScoreTable& table,
                    bool complete) {
    const fs::path file = folder() / "HS.DAT";
    const fs::path players = folder() / "notes.txt";
    // A save that never finished, made by this process more than an hour ago.
    const fs::path stale = folder() / (".HS.DAT.tmp-" + std::to_string(::getpid()) + "-0-0");
    put(file, bytes);
    put(players, "mine");
    put(stale, "half a table");
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(stale, long_ago);

    kib::Machine machine;
    PromptAnswerer host;
    machine.set_host(&host);
    kib::Game game(machine);
    game.options.hiscore_path = file;
    const bool too_large =
        bytes.substr(0, bytes.find(kib::end_of_file_byte)).size() > kib::FileStore::max_size;
    bool loaded = false;
    try {
        kib::load_hiscores(game);
        loaded = true;
    } catch (const kib::FileError&) {
    }
    check(names_in(folder()) == std::set<std::string>{"HS.DAT", "notes.txt"});
    check(bytes_of(players) == "mine");
    check(loaded == (read && !too_large));
    check(!host.troubled);
    if (!loaded) {
        check(bytes_of(file) == bytes);
        return;
    }
    if (complete) {
        check(game.s.hiscores.entries == table.entries);
        check(bytes_of(file) == kib::append_and_close(bytes));
    } else {
        check(game.s.hiscores.entries == kib::HighScoreTable::defaults().entries);
        check(bytes_of(file) == kib::hiscore_file_bytes(kib::HighScoreTable::defaults()));
    }

    // A new entry, saved: the file is the table in memory, and it loads again.
    game.s.hiscores.insert(1, "FUZZ", 99999);
    kib::save_hiscores(game, {"FUZZ", 99999});
    check(!host.troubled);
    check(bytes_of(file) == kib::hiscore_file_bytes(game.s.hiscores));
    check(names_in(folder()) == std::set<std::string>{"HS.DAT", "notes.txt"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kib::HighScoreTable table;
    bool complete = false;
    const bool read = check_bytes(bytes, table, complete);
    check_start_up(bytes, read, table, complete);
    return 0;
}
