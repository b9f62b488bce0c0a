// HS.DAT: its exact bytes, reading damaged files, loading at start-up (creating or
// replacing the file, refusing what is no high-score file), saving without ever losing
// the old table, and the table view.
#include "progress/hiscore_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/system.hpp"
#include "support/case_names.hpp"
#include "support/progress_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::FileSizeLimit;
using testing::ProgressFixture;
using testing::TempFolder;
using testing::write_file;

// The default table as the game writes it, spelt out byte by byte.
const std::string default_file =
    "KIB\r\n 10000 \r\n"
    "KIB\r\n 8000 \r\n"
    "KIB\r\n 6000 \r\n"
    "KIB\r\n 5000 \r\n"
    "KIB\r\n 2000 \r\n"
    "\x1a";

// The default table's ten lines, each followed by `end`.
std::string default_lines(int count, const std::string& end = "\r\n") {
    const char* lines[] = {"KIB",    " 10000 ", "KIB",    " 8000 ", "KIB",
                           " 6000 ", "KIB",     " 5000 ", "KIB",    " 2000 "};
    std::string text;
    for (int i = 0; i < count; ++i) text += lines[i] + end;
    return text;
}

using Entries = std::vector<HighScoreEntry>;

Entries entries_of(const HighScoreTable& table) {
    Entries entries;
    for (int i = 1; i <= 5; ++i) entries.push_back(table.place(i));
    return entries;
}

HighScoreTable table_of(const Entries& entries) {
    HighScoreTable table;
    for (int i = 1; i <= 5; ++i) table.place(i) = entries[i - 1];
    return table;
}

const Entries default_entries = entries_of(HighScoreTable::defaults());

TEST(HighScoreFileBytes, DefaultTableIsTheSixtySevenByteFile) {
    const std::string bytes = hiscore_file_bytes(HighScoreTable::defaults());
    EXPECT_EQ(bytes, default_file);
    EXPECT_EQ(bytes.size(), 67u);
}

TEST(HighScoreFileBytes, NamesAreWrittenExactlyAndValuesInThePrintedNumberFormat) {
    const Entries entries = {{"  Ann ", 123456}, {"\"Q", 0}, {"", 7}, {"a b", 99}, {"Z", 1}};
    EXPECT_EQ(hiscore_file_bytes(table_of(entries)),
              "  Ann \r\n 123456 \r\n\"Q\r\n 0 \r\n\r\n 7 \r\na b\r\n 99 \r\nZ\r\n 1 \r\n\x1a");
}

// What the game writes it reads back; blanks around a name are lost on the way.
TEST(HighScoreFileBytes, ATableWrittenReadsBack) {
    const Entries written = {
        {"\"Quote", 98765}, {"  lead", 10000}, {"trail  ", 2500}, {"", 250}, {"~!@#$%^&*(", 0}};
    const Entries expected = {
        {"\"Quote", 98765}, {"lead", 10000}, {"trail", 2500}, {"", 250}, {"~!@#$%^&*(", 0}};
    HighScoreTable read;
    ASSERT_TRUE(read_hiscore_bytes(hiscore_file_bytes(table_of(written)), read));
    EXPECT_EQ(entries_of(read), expected);
}

// What reading a file's bytes gives: a complete table, too few entries, or a refusal.
struct ReadCase {
    const char* label;
    std::string bytes;
    std::optional<Entries> table;   // nothing: fewer than five complete entries
    const char* refusal = nullptr;  // the NotATable message, for bytes no table holds
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.label;
}

ReadCase refused(const char* label, std::string bytes, const char* refusal) {
    return {label, std::move(bytes), std::nullopt, refusal};
}

class ReadDamagedBytes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDamagedBytes, ReadsWhatIsThereReportsItIncompleteOrRefusesIt) {
    const ReadCase& c = GetParam();
    HighScoreTable table;
    if (c.refusal != nullptr) {
        try {
            read_hiscore_bytes(c.bytes, table);
            ADD_FAILURE() << "read";
        } catch (const NotATable& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
        return;
    }
    const bool complete = read_hiscore_bytes(c.bytes, table);
    ASSERT_EQ(complete, c.table.has_value());
    if (complete) {
        EXPECT_EQ(entries_of(table), *c.table);
    }
}

std::string with_line(int number, const std::string& line) {
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        text += (i == number ? line : default_lines(i).substr(default_lines(i - 1).size()));
        if (i == number) text += "\r\n";
    }
    return text + "\x1a";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadDamagedBytes,
    ::testing::Values(
        ReadCase{"empty", "", std::nullopt}, ReadCase{"only the end mark", "\x1a", std::nullopt},
        ReadCase{"ends after the third name", default_lines(5) + "\x1a", std::nullopt},
        ReadCase{"ends after the fifth name", default_lines(9), std::nullopt},
        ReadCase{"end mark before the fifth value", default_lines(9) + "\x1a 2000 \r\n",
                 std::nullopt},
        ReadCase{"end mark in the middle", default_lines(4) + "\x1a" + default_lines(10),
                 std::nullopt},
        ReadCase{"fifth value without its line end", default_lines(9) + " 2000", default_entries},
        ReadCase{"no end mark", default_lines(10), default_entries},
        ReadCase{"line feeds alone", default_lines(10, "\n") + "\x1a", default_entries},
        ReadCase{"more than ten lines", default_lines(10) + "EXTRA\r\n 99999 \r\n\x1a",
                 default_entries},
        ReadCase{
            "bytes after the end mark are never read",
            default_lines(10) + "\x1a" + std::string("\0\xff,\r", 4) + std::string(1 << 20, 'r'),
            default_entries},
        ReadCase{"blanks around names and values",
                 "   Ann   \r\n    500    \r\nB\r\n40\r\n C\r\n3 \r\nD \r\n 2\r\n  E\r\n1\r\n",
                 Entries{{"Ann", 500}, {"B", 40}, {"C", 3}, {"D", 2}, {"E", 1}}},
        // Every value as the game prints it: fractions without a leading 0, large
        // values with seven digits and an exponent, negative ones with their sign.
        ReadCase{"values as the game prints them",
                 "A\r\n .5 \r\nB\r\n 1.234568E+07 \r\nC\r\n-3 \r\nD\r\n 1E+07 \r\nE\r\n 0 \r\n",
                 Entries{{"A", 0.5f}, {"B", 12345680}, {"C", -3}, {"D", 1e7f}, {"E", 0}}},
        ReadCase{"names of every character but the comma",
                 "~!@#$%^&*()\r\n 1 \r\n\"Q\"\r\n 1 \r\n\r\n 1 \r\n" + std::string(255, 'n') +
                     "\r\n 1 \r\n.;:'`\r\n 1 \r\n",
                 Entries{{"~!@#$%^&*()", 1},
                         {"\"Q\"", 1},
                         {"", 1},
                         {std::string(255, 'n'), 1},
                         {".;:'`", 1}}},
        // The rules that once read such values as 0: a value line now holds a number.
        refused("value lines holding no number",
                "A\r\nnone\r\nB\r\n\r\nC\r\nabc\r\nD\r\n   \r\nE\r\n#\r\n\x1a",
                "line 2 holds no number"),
        refused("an empty value line", with_line(4, ""), "line 4 holds no number"),
        refused("a blank value line", with_line(6, "   "), "line 6 holds no number"),
        refused("a value line holding a word, not a number", with_line(2, "nan"),
                "line 2 holds no number"),
        refused("infinity", with_line(8, "inf"), "line 8 holds no number"),
        refused("a value followed by more", with_line(10, " 250 junk"),
                "line 10 holds more than a number"),
        refused("two values on one line", with_line(2, "12,34"), "line 2 holds more than a number"),
        refused("an exponent without digits", with_line(2, "1E"),
                "line 2 holds more than a number"),
        refused("a name longer than 255 characters", with_line(1, std::string(256, 'n')),
                "line 1 is longer than 255 characters"),
        refused("a value line longer than 255 characters",
                with_line(2, std::string(255, ' ') + "1"), "line 2 is longer than 255 characters"),
        refused("a megabyte-long first line", std::string(1 << 20, 'y'),
                "line 1 is longer than 255 characters"),
        refused("a megabyte of rubbish after a complete table",
                default_lines(10) + std::string(1 << 20, 'r'),
                "line 11 is longer than 255 characters"),
        refused("a comma in a name", with_line(3, "A,B"),
                "line 3 holds the byte 44, which no table holds"),
        refused("a NUL byte in a name", with_line(1, std::string("K\0B", 3)),
                "line 1 holds the byte 0, which no table holds"),
        refused("a tab in a name", with_line(5, "\tKIB"),
                "line 5 holds the byte 9, which no table holds"),
        refused("a delete in a name", with_line(7, "\x7f"),
                "line 7 holds the byte 127, which no table holds"),
        refused("a byte above 127 in a name",
                with_line(9,
                          "K\xe9"
                          "B"),
                "line 9 holds the byte 233, which no table holds"),
        refused("a control byte after the table", default_lines(10) + "\x01\r\n\x1a",
                "line 11 holds the byte 1, which no table holds"),
        refused("carriage returns alone", default_lines(10, "\r") + "\x1a",
                "line 1 holds a carriage return without its line feed"),
        refused("a carriage return before the end mark", default_lines(9) + " 2000 \r\x1a",
                "line 10 holds a carriage return without its line feed")),
    testing::CaseName{});

// --- load at start-up ---

class LoadFixture : public ProgressFixture {
  public:
    LoadFixture() {
        m.video.set_screen_mode(ScreenMode::Text);
        g.options.hiscore_path = path;
    }
    // The load, with one key typed for its prompt.
    void load() {
        host.keys({"q"});
        load_hiscores(g);
    }

    TempFolder folder;
    fs::path path = folder / "HS.DAT";
};

TEST(LoadHiscores, WithoutAFileCreatesTheDefaultFileAndWaitsForAKey) {
    LoadFixture f;
    f.m.keyboard.push("x");  // typed during the instructions: discarded by the prompt
    f.load();

    EXPECT_EQ(file_bytes(f.path), default_file);
    EXPECT_EQ(entries_of(f.s.hiscores), default_entries);
    EXPECT_EQ(testing::text_row(f.m.video, f.m.video.active_page(), 25).substr(25, 28),
              "Press any key to Continue...");
    EXPECT_EQ(f.m.video.get_text_column(), 54) << "the cursor stays after the prompt";
    EXPECT_EQ(f.host.keys_left(), 0u) << "the key typed for the prompt was read";
    EXPECT_TRUE(f.m.keyboard.empty()) << "the key typed before the prompt was not discarded";
    ASSERT_FALSE(f.host.screens.empty());
    EXPECT_EQ(f.host.screens.back().screen, "load-prompt");
}

struct LoadCase {
    const char* label;
    std::string file;        // before the load
    std::string file_after;  // after it
    Entries table;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.label;
}

class LoadExistingFile : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadExistingFile, ReadsItReplacingOnlyAnIncompleteOne) {
    const LoadCase& c = GetParam();
    LoadFixture f;
    write_file(f.path, c.file);
    f.load();
    EXPECT_EQ(file_bytes(f.path), c.file_after) << c.label;
    EXPECT_EQ(entries_of(f.s.hiscores), c.table) << c.label;
}

const std::string own_table_file =
    "Ann\r\n 12000 \r\nBob\r\n 9000 \r\nCy\r\n 300 \r\n"
    "Di\r\n 20 \r\nEd\r\n 1 \r\n\x1a";
const Entries own_table = {{"Ann", 12000}, {"Bob", 9000}, {"Cy", 300}, {"Di", 20}, {"Ed", 1}};

std::string padded_to(std::string text, std::size_t size) {
    text.resize(size, 'p');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadExistingFile,
    ::testing::Values(
        LoadCase{"a table the game wrote", own_table_file, own_table_file, own_table},
        LoadCase{"a complete table without the end mark gains it",
                 own_table_file.substr(0, own_table_file.size() - 1), own_table_file, own_table},
        LoadCase{"line feeds alone", default_lines(10, "\n"), default_lines(10, "\n") + "\x1a",
                 default_entries},
        LoadCase{"empty", "", default_file, default_entries},
        LoadCase{"only the end mark", "\x1a", default_file, default_entries},
        LoadCase{"ends after the third name", "Ann\r\n 12000 \r\nBob\r\n 9000 \r\nCy\r\n\x1a",
                 default_file, default_entries},
        LoadCase{"one whole entry without the end mark", "Ann\r\n 12000 \r\n", default_file,
                 default_entries},
        LoadCase{"one whole entry whose score has no line end", "Ann\n 12000", default_file,
                 default_entries},
        LoadCase{"a name alone before the end mark", "Ann\r\n\x1a", default_file, default_entries},
        LoadCase{"4096 bytes with the end mark early", padded_to(own_table_file, 4096),
                 padded_to(own_table_file, 4096), own_table},
        // The limit counts the bytes before the end mark, which is all the game reads.
        LoadCase{"a large file whose end mark comes early", padded_to(own_table_file, 100000),
                 padded_to(own_table_file, 100000), own_table}),
    testing::CaseName{});

// What is no high-score file ends the program with a one-line message naming it, and is
// left as it was.
struct RefusedCase {
    const char* label;
    bool (*make)(const fs::path&);  // false: this system has no such file
    bool (*unchanged)(const fs::path&);
};

const std::string large_file(4097, 'L');

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.label;
}

class LoadRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LoadRefuses, EndsWithAOneLineMessageAndLeavesItAlone) {
    const RefusedCase& c = GetParam();
    LoadFixture f;
    if (!c.make(f.path)) GTEST_SKIP() << c.label << ": none on this system";
    try {
        f.load();
        ADD_FAILURE() << c.label << ": loaded";
    } catch (const FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(f.path.string()), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_TRUE(c.unchanged(f.path)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LoadRefuses,
    ::testing::Values(RefusedCase{"a folder",
                                  [](const fs::path& p) {
                                      fs::create_directory(p);
                                      write_file(p / "inside", "x");
                                      return true;
                                  },
                                  [](const fs::path& p) {
                                      return fs::is_directory(p) && file_bytes(p / "inside") == "x";
                                  }},
                      RefusedCase{"a named pipe",
                                  [](const fs::path& p) { return testing::make_fifo(p); },
                                  [](const fs::path& p) { return fs::is_fifo(p); }},
                      RefusedCase{"a file larger than 4 KiB",
                                  [](const fs::path& p) {
                                      write_file(p, large_file);
                                      return true;
                                  },
                                  [](const fs::path& p) { return file_bytes(p) == large_file; }}),
    testing::CaseName{});

// A file whose lines are not a table's is no high-score file either: the message says
// which line and why, and the file is left as it was, not even given its end mark.
TEST(LoadHiscores, RefusesAFileWhoseLinesAreNotATablesAndLeavesItUntouched) {
    struct Case {
        const char* label;
        std::string file;
        std::string reason;
    };
    const std::string unmarked = default_lines(10);
    const Case cases[] = {
        {"a value line that holds no number", "KIB\r\n ten \r\n" + default_lines(8).substr(14),
         "line 2 holds no number"},
        {"a line over 255 characters", std::string(300, 'n') + "\r\n" + default_lines(9),
         "line 1 is longer than 255 characters"},
        {"a byte a table never holds", unmarked + "\x80\r\n",
         "line 11 holds the byte 128, which no table holds"},
        {"a one-line note", "remember the milk\n",
         "it holds no whole entry, a name line and its score line"},
        {"a key file's one line without a line end", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5 kib@host",
         "it holds no whole entry"},
        {"4097 bytes before the end mark",
         unmarked + std::string(4097 - unmarked.size(), 'r') + "\x1a",
         "larger than 4096 bytes before its end mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadFixture f;
        write_file(f.path, c.file);
        try {
            f.load();
            ADD_FAILURE() << "loaded";
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with(f.path.string() + ": ")) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(file_bytes(f.path), c.file);
        EXPECT_EQ(f.folder.entries(), std::vector<std::string>{"HS.DAT"});
    }
}

// A table of 4 KiB without its end mark is read, given the mark, and read again at every
// later start: the mark makes it no larger in what counts.
TEST(LoadHiscores, AFullTableWithoutItsEndMarkLoadsAtThisStartAndEveryLaterOne) {
    std::string unmarked = own_table_file.substr(0, own_table_file.size() - 1);
    while (unmarked.size() + 2 < FileStore::max_size) {
        const std::size_t room = FileStore::max_size - unmarked.size() - 2;
        unmarked += std::string(std::min<std::size_t>(room, 200), 'p') + "\r\n";
    }
    ASSERT_EQ(unmarked.size(), FileStore::max_size);

    TempFolder folder;
    const fs::path path = folder / "HS.DAT";
    write_file(path, unmarked);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        LoadFixture f;
        f.g.options.hiscore_path = path;
        f.load();
        EXPECT_EQ(entries_of(f.s.hiscores), own_table);
        EXPECT_EQ(file_bytes(path), unmarked + "\x1a");
        EXPECT_TRUE(f.host.troubles.empty());
    }
}

// --- save ---

TEST(SaveHiscores, ReplacesTheFileWithTheTableAndLeavesNothingElse) {
    LoadFixture f;
    write_file(f.path, std::string(600, 'o'));
    f.s.hiscores = table_of(own_table);
    save_hiscores(f.g, f.s.hiscores.place(1));
    EXPECT_EQ(file_bytes(f.path), own_table_file);
    EXPECT_EQ(f.folder.entries(), std::vector<std::string>{"HS.DAT"});
}

// The saved table is the one the next start reads; blanks around names are lost then.
TEST(SaveHiscores, TheNextStartReadsTheSavedTable) {
    TempFolder folder;
    const Entries saved = {{" Ann", 12000}, {"\"Bob\"", 9000}, {"", 300}, {"Di  ", 20}, {"Ed", 1}};
    {
        ProgressFixture first;
        first.g.options.hiscore_path = folder / "HS.DAT";
        first.s.hiscores = table_of(saved);
        save_hiscores(first.g, first.s.hiscores.place(1));
    }
    LoadFixture next;
    next.g.options.hiscore_path = folder / "HS.DAT";
    next.load();
    EXPECT_EQ(entries_of(next.s.hiscores),
              (Entries{{"Ann", 12000}, {"\"Bob\"", 9000}, {"", 300}, {"Di", 20}, {"Ed", 1}}));
}

// Another game saved the table after this one loaded it: this game's entry goes into the
// table on disk by the table's ordering, and that is the table this game goes on with.
TEST(SaveHiscores, PutsTheNewEntryIntoTheTableAsItIsOnDiskNow) {
    struct Case {
        const char* label;
        Entries on_disk;  // after the load, saved by another game
        HighScoreEntry entry;
        Entries saved;
    };
    const Entries loaded = {
        {"KIB", 10000}, {"KIB", 3000}, {"KIB", 2000}, {"KIB", 1000}, {"KIB", 500}};
    // A vector: MinGW-w64's GCC 12 at -O3 takes an array of these for uninitialized.
    const std::vector<Case> cases = {
        {"an equal score saved first stays above",
         {{"KIB", 10000}, {"Alice", 4000}, {"KIB", 3000}, {"KIB", 2000}, {"KIB", 1000}},
         {"Bobby", 4000},
         {{"KIB", 10000}, {"Alice", 4000}, {"Bobby", 4000}, {"KIB", 3000}, {"KIB", 2000}}},
        {"a better score saved first",
         {{"Alice", 20000}, {"KIB", 10000}, {"KIB", 3000}, {"KIB", 2000}, {"KIB", 1000}},
         {"Bobby", 4000},
         {{"Alice", 20000}, {"KIB", 10000}, {"Bobby", 4000}, {"KIB", 3000}, {"KIB", 2000}}},
        {"the other game took the last place this one would have had",
         {{"KIB", 10000}, {"KIB", 3000}, {"KIB", 2000}, {"KIB", 1000}, {"Alice", 700}},
         {"Bobby", 600},
         {{"KIB", 10000}, {"KIB", 3000}, {"KIB", 2000}, {"KIB", 1000}, {"Alice", 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadFixture f;
        write_file(f.path, hiscore_file_bytes(table_of(loaded)));
        f.load();
        write_file(f.path, hiscore_file_bytes(table_of(c.on_disk)));
        const int place = f.s.hiscores.place_for(c.entry.score);
        ASSERT_NE(place, 0);
        f.s.hiscores.insert(place, c.entry.name, c.entry.score);

        save_hiscores(f.g, c.entry);

        EXPECT_EQ(file_bytes(f.path), hiscore_file_bytes(table_of(c.saved)));
        EXPECT_EQ(entries_of(f.s.hiscores), c.saved);
        EXPECT_TRUE(f.host.troubles.empty());
        EXPECT_EQ(f.folder.entries(), std::vector<std::string>{"HS.DAT"});
    }
}

// With nothing on disk that reads as a whole table, this game's own table is saved.
TEST(SaveHiscores, WithNoWholeTableOnDiskSavesTheTableInMemory) {
    for (const std::string& on_disk : {std::string(), std::string("Ann\r\n 5 \r\n\x1a")}) {
        LoadFixture f;
        f.load();
        write_file(f.path, on_disk);
        f.s.hiscores.insert(1, "Bobby", 40000);
        save_hiscores(f.g, {"Bobby", 40000});
        EXPECT_EQ(file_bytes(f.path), hiscore_file_bytes(f.s.hiscores));
        EXPECT_EQ(f.s.hiscores.place(1).name, "Bobby");
    }
}

// A save that fails, for whatever reason, leaves the old file as it was, tells the host
// why in one line naming the file, and the game goes on with the table in memory.
struct FailedSaveCase {
    const char* label;
    void (*make)(const fs::path&);  // the file (or its absence) before the save
    const char* reason;
};

void PrintTo(const FailedSaveCase& c, std::ostream* out) {
    *out << c.label;
}

class SaveFails : public ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(SaveFails, KeepsTheTableInMemoryAndTellsTheHostWhy) {
    const FailedSaveCase& c = GetParam();
    LoadFixture f;
    c.make(f.path);
    const std::string before = fs::is_regular_file(f.path) ? file_bytes(f.path) : "";
    f.s.hiscores = table_of(own_table);
    ASSERT_NO_THROW(save_hiscores(f.g, f.s.hiscores.place(1)));

    EXPECT_EQ(entries_of(f.s.hiscores), own_table);
    ASSERT_EQ(f.host.troubles.size(), 1u);
    EXPECT_EQ(f.host.troubles[0],
              "cannot save the high-score table to " + f.path.string() + ": " + c.reason);
    if (fs::is_regular_file(f.path)) {
        EXPECT_EQ(file_bytes(f.path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveFails,
    ::testing::Values(FailedSaveCase{"a folder that is not there",
                                     [](const fs::path& p) { fs::remove_all(p.parent_path()); },
                                     "No such file or directory"},
                      FailedSaveCase{"a table the player made read-only",
                                     [](const fs::path& p) {
                                         write_file(p, default_file);
                                         fs::permissions(
                                             p, fs::perms::owner_read | fs::perms::group_read);
                                     },
                                     "it is read-only"},
                      FailedSaveCase{"a folder where the table was",
                                     [](const fs::path& p) { fs::create_directory(p); },
                                     "not a regular file"}),
    testing::CaseName{});

TEST(SaveHiscores, AWriteThatFailsPartWayLeavesTheOldFile) {
    if (!FileSizeLimit::works()) {
        GTEST_SKIP() << "no file-size limit on this system: a save whose rename fails is "
                        "tested in the disk store's tests";
    }
    LoadFixture f;
    write_file(f.path, own_table_file);
    f.s.hiscores = HighScoreTable::defaults();
    f.s.hiscores.place(1).name = std::string(200, 'w');  // longer than the limit below
    {
        FileSizeLimit limit(100);
        save_hiscores(f.g, f.s.hiscores.place(1));
    }
    EXPECT_EQ(file_bytes(f.path), own_table_file);
    EXPECT_EQ(f.host.troubles.size(), 1u);
    EXPECT_EQ(f.s.hiscores.place(1).name, std::string(200, 'w'));
    EXPECT_EQ(f.folder.entries(), std::vector<std::string>{"HS.DAT"});
}

// The table the game could not write at start-up is the one it plays with.
TEST(LoadHiscores, ATableThatCannotBeWrittenAtStartUpIsKeptInMemory) {
    struct Case {
        const char* label;
        std::string file;  // empty: no file
        bool read_only;
        Entries table;
    };
    const Case cases[] = {
        {"no file, in a folder that is not there", "", false, default_entries},
        {"a read-only file of fewer than five entries", "Ann\r\n 12000 \r\n\x1a", true,
         default_entries},
        {"a read-only table without its end mark",
         own_table_file.substr(0, own_table_file.size() - 1), true, own_table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadFixture f;
        if (c.file.empty()) {
            f.g.options.hiscore_path = f.folder / "missing" / "HS.DAT";
        } else {
            write_file(f.path, c.file);
            if (c.read_only) fs::permissions(f.path, fs::perms::owner_read);
        }
        f.load();
        EXPECT_EQ(entries_of(f.s.hiscores), c.table);
        EXPECT_EQ(f.host.troubles.size(), 1u);
        if (!c.file.empty()) {
            EXPECT_EQ(file_bytes(f.path), c.file);
        }
        ASSERT_FALSE(f.host.screens.empty());
        EXPECT_EQ(f.host.screens.back().screen, "load-prompt") << "the game goes on";
    }
}

// Start-up clears away what saves that never finished left beside the table, and only
// that: the temporary file of a save still under way stays.
TEST(LoadHiscores, RemovesTheStaleTemporaryFilesOfEarlierSaves) {
    LoadFixture f;
    write_file(f.path, own_table_file);
    const std::string name = ".HS.DAT.tmp-" + std::to_string(os::this_process());
    write_file(f.folder / (name + "-0-0"), "stale");
    fs::last_write_time(f.folder / (name + "-0-0"),
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    write_file(f.folder / (name + "-1-0"), "under way");
    f.load();
    std::vector<std::string> entries = f.folder.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{name + "-1-0", "HS.DAT"}));
    EXPECT_EQ(file_bytes(f.path), own_table_file);
}

// A read-only table the game never has to write is no trouble.
TEST(LoadHiscores, AReadOnlyTableLoadsWithoutTrouble) {
    LoadFixture f;
    write_file(f.path, own_table_file);
    fs::permissions(f.path, fs::perms::owner_read);
    f.load();
    EXPECT_EQ(entries_of(f.s.hiscores), own_table);
    EXPECT_TRUE(f.host.troubles.empty());
}

// --- the table view ---

struct ViewCase {
    const char* label;
    Entries table;
    std::vector<std::string> rows;  // rows 8..12 from column 8, 20 characters each
};

void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.label;
}

class TableView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(TableView, ListsTheFivePlacesInTheTemplatesColumns) {
    const ViewCase& c = GetParam();
    ProgressFixture f;
    f.m.video.set_pixel(0, 199, 3);  // something on the screen before
    f.s.hiscores = table_of(c.table);

    EXPECT_EQ(table_screen(f.g), Screen::Menu);

    const Video& v = f.m.video;
    EXPECT_EQ(v.read_pixel(0, 199), 0) << "the screen is cleared first";
    EXPECT_EQ(testing::screen_text(v, 5, 1, 40),
              std::string(13, ' ') + "High Scores" + std::string(16, ' '));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(testing::screen_text(v, 8 + i, 1, 40),
                  std::string(7, ' ') + c.rows[i] + std::string(13, ' '))
            << "row " << 8 + i;
    }
    ASSERT_FALSE(f.host.screens.empty());
    EXPECT_EQ(f.host.screens.front().screen, "table");
}

INSTANTIATE_TEST_SUITE_P(Tables, TableView,
                         ::testing::Values(ViewCase{"the default table",
                                                    default_entries,
                                                    {"KIB        -   10000", "KIB        -    8000",
                                                     "KIB        -    6000", "KIB        -    5000",
                                                     "KIB        -    2000"}},
                                           ViewCase{
                                               "long, blank-led and empty names and long scores",
                                               {{"ABCDEFGHIJKLMN", 1234567},
                                                {"  Lead", 250},
                                                {"", 0},
                                                {"0123456789", 7},
                                                {"x", 12345}},
                                               {"ABCDEFGHIJ - 1234567", "  Lead     -     250",
                                                "           -       0", "0123456789 -       7",
                                                "x          -   12345"}}),
                         testing::CaseName{});

}  // namespace
}  // namespace kib
