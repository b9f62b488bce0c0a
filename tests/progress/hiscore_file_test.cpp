// HS.DAT: its exact bytes, reading damaged files, loading at start-up (creating or
// replacing the file, refusing what is no high-score file), saving without ever losing
// the old table, and the table view.
#include "progress/hiscore_file.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault.hpp"
#include "support/case_names.hpp"
#include "support/progress_fixture.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::ProgressFixture;
using testing::ScratchFolder;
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

struct ReadCase {
    const char* label;
    std::string bytes;
    std::optional<Entries> table;  // nothing: fewer than five complete entries
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.label;
}

class ReadDamagedBytes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDamagedBytes, ReadsWhatIsThereOrReportsItIncomplete) {
    const ReadCase& c = GetParam();
    HighScoreTable table;
    const bool complete = read_hiscore_bytes(c.bytes, table);
    ASSERT_EQ(complete, c.table.has_value()) << c.label;
    if (complete) {
        EXPECT_EQ(entries_of(table), *c.table) << c.label;
    }
    for (int i = 1; i <= 5; ++i) EXPECT_LE(table.place(i).name.size(), 255u) << c.label;
}

std::string nul_name(const std::string& name) {
    std::string text;
    for (char ch : name) {
        text += '\0';
        text += ch;
    }
    return text + '\0';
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
        ReadCase{"carriage returns alone", default_lines(10, "\r") + "\x1a", default_entries},
        ReadCase{"more than ten lines", default_lines(10) + "EXTRA\r\n 99999 \r\n\x1a",
                 default_entries},
        ReadCase{"a megabyte of rubbish after a complete table",
                 default_lines(10) + std::string(1 << 20, 'r'), default_entries},
        ReadCase{"a megabyte-long first line", std::string(1 << 20, 'y'), std::nullopt},
        ReadCase{"value lines holding no number",
                 "A\r\nnone\r\nB\r\n\r\nC\r\nabc\r\nD\r\n   \r\nE\r\n#\r\n\x1a",
                 Entries{{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}}},
        ReadCase{"value lines holding words, not numbers",
                 "A\r\nnan\r\nB\r\ninf\r\nC\r\n-inf\r\nD\r\ninfinity\r\nE\r\nNaN\r\n\x1a",
                 Entries{{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}}},
        ReadCase{"blanks around names and values",
                 "   Ann   \r\n    500    \r\nB\r\n40\r\n C\r\n3 \r\nD \r\n 2\r\n  E\r\n1\r\n",
                 Entries{{"Ann", 500}, {"B", 40}, {"C", 3}, {"D", 2}, {"E", 1}}},
        ReadCase{"binary: NUL bytes dropped, other bytes kept",
                 nul_name("KIB") + "\r\n 300 \r\n\xff\xfe\x01\r\n 5 \r\n\x7f\r\n 4 \r\n" +
                     std::string("\0\0\0\r\n 3 \r\nx\r\n 2 \r\n", 18),
                 Entries{{"KIB", 300}, {"\xff\xfe\x01", 5}, {"\x7f", 4}, {"", 3}, {"x", 2}}},
        ReadCase{"NUL bytes among the blanks around a name",
                 std::string("\0 \0 Ann \0 \r\n 5 \r\n", 17) + default_lines(8),
                 Entries{{"Ann", 5}, {"KIB", 10000}, {"KIB", 8000}, {"KIB", 6000}, {"KIB", 5000}}},
        ReadCase{"a name longer than 255 characters",
                 std::string(300, 'n') + "\r\n 1 \r\n" + default_lines(8),
                 Entries{{std::string(255, 'n'), 1},
                         {"KIB", 10000},
                         {"KIB", 8000},
                         {"KIB", 6000},
                         {"KIB", 5000}}}),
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

    ScratchFolder folder;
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
        LoadCase{"4096 bytes with the end mark early", padded_to(own_table_file, 4096),
                 padded_to(own_table_file, 4096), own_table}),
    testing::CaseName{});

// What is no high-score file ends the program with a one-line message naming it, and is
// left as it was.
struct RefusedCase {
    const char* label;
    void (*make)(const fs::path&);
    bool (*unchanged)(const fs::path&);
};

const std::string large_file(4097, 'L');
const std::string full_unmarked_file = [] {
    std::string table =
        "Ann\r\n 12000 \r\nBob\r\n 9000 \r\nCy\r\n 300 \r\nDi\r\n 20 \r\nEd\r\n 1 \r\n";
    table.resize(4096, ' ');
    return table;
}();

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.label;
}

class LoadRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LoadRefuses, EndsWithAOneLineMessageAndLeavesItAlone) {
    const RefusedCase& c = GetParam();
    LoadFixture f;
    c.make(f.path);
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
                                  },
                                  [](const fs::path& p) {
                                      return fs::is_directory(p) && file_bytes(p / "inside") == "x";
                                  }},
                      RefusedCase{"a named pipe",
                                  [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
                                  [](const fs::path& p) { return fs::is_fifo(p); }},
                      RefusedCase{"a file larger than 4 KiB",
                                  [](const fs::path& p) { write_file(p, large_file); },
                                  [](const fs::path& p) { return file_bytes(p) == large_file; }}),
    testing::CaseName{});

// --- save ---

TEST(SaveHiscores, ReplacesTheFileWithTheTableAndLeavesNothingElse) {
    LoadFixture f;
    write_file(f.path, std::string(600, 'o'));
    f.s.hiscores = table_of(own_table);
    save_hiscores(f.g);
    EXPECT_EQ(file_bytes(f.path), own_table_file);
    EXPECT_EQ(f.folder.entries(), std::vector<std::string>{"HS.DAT"});
}

// The saved table is the one the next start reads; blanks around names are lost then.
TEST(SaveHiscores, TheNextStartReadsTheSavedTable) {
    ScratchFolder folder;
    const Entries saved = {{" Ann", 12000}, {"\"Bob\"", 9000}, {"", 300}, {"Di  ", 20}, {"Ed", 1}};
    {
        ProgressFixture first;
        first.g.options.hiscore_path = folder / "HS.DAT";
        first.s.hiscores = table_of(saved);
        save_hiscores(first.g);
    }
    LoadFixture next;
    next.g.options.hiscore_path = folder / "HS.DAT";
    next.load();
    EXPECT_EQ(entries_of(next.s.hiscores),
              (Entries{{"Ann", 12000}, {"\"Bob\"", 9000}, {"", 300}, {"Di", 20}, {"Ed", 1}}));
}

// Holds the process's file-size limit low, so that writing a file fails part-way.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit low = old_;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    sighandler_t old_handler_ = SIG_DFL;
};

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
    ASSERT_NO_THROW(save_hiscores(f.g));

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
    LoadFixture f;
    write_file(f.path, own_table_file);
    f.s.hiscores = HighScoreTable::defaults();
    f.s.hiscores.place(1).name = std::string(200, 'w');  // longer than the limit below
    {
        FileSizeLimit limit(100);
        save_hiscores(f.g);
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
        // Its end mark would make it one byte too large for the next start.
        {"a table of 4 KiB without an end mark", full_unmarked_file, false, own_table},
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
