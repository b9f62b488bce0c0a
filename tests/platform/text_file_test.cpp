// Text files: items read as the game's BASIC reads them, lines written and the end mark,
// and the disk store's bounded reads and atomic replacement.
#include "platform/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// One item read from a file: a string item, or a number item.
struct Item {
    bool is_number;
    std::string text;
    float number;
};
Item text(std::string s) {
    return {false, std::move(s), 0};
}
Item number(float n) {
    return {true, "", n};
}

struct ReadCase {
    std::string what;
    std::string bytes;
    std::vector<Item> items;  // then the data is at its end
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class TextReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextReaderTest, ReadsTheItemsAndThenEnds) {
    TextReader reader(GetParam().bytes);
    for (const Item& item : GetParam().items) {
        ASSERT_FALSE(reader.at_end());
        if (item.is_number) {
            EXPECT_EQ(reader.read_number(), item.number);
        } else {
            EXPECT_EQ(reader.read_string(), item.text);
        }
    }
    EXPECT_TRUE(reader.at_end());
}

const std::string long_name(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Items, TextReaderTest,
    ::testing::Values(
        ReadCase{"table lines",
                 "KIB\r\n 10000 \r\nROBOT\r\n 250 \r\n\x1a"s,
                 {text("KIB"), number(10000), text("ROBOT"), number(250)}},
        ReadCase{"data ends at the first byte 26",
                 "A\r\n\x1a"
                 "B\r\n 5 \r\n\x1a"s,
                 {text("A")}},
        ReadCase{"a byte 26 first means no data",
                 "\x1a"
                 "A\r\n"s,
                 {}},
        ReadCase{"no byte 26 at all", "A\r\n 7 \r\n"s, {text("A"), number(7)}},
        ReadCase{"line feeds alone end lines",
                 "BOB\n 500 \nEVE\n"s,
                 {text("BOB"), number(500), text("EVE")}},
        ReadCase{
            "carriage returns alone end lines", "A\rB\r 3\r"s, {text("A"), text("B"), number(3)}},
        ReadCase{"a number takes the rest of its line",
                 " 250 junk, more\r\nNAME\r\n"s,
                 {number(250), text("NAME")}},
        ReadCase{"a number stops at a comma", "12,34\r\nX\r\n"s, {number(12), text("X")}},
        ReadCase{"no number reads 0",
                 "abc\r\nX\r\n\r\nY"s,
                 {number(0), text("X"), number(0), text("Y")}},
        ReadCase{"signs, fractions, exponents",
                 "-12.5\r\n+3\r\n1E3\r\n2.5D1\r\n"s,
                 {number(-12.5f), number(3), number(1000), number(25)}},
        ReadCase{"words and odd numbers",
                 "nan\r\ninf\r\n12abc\r\n-.5\r\n1E\r\n.\r\n1e99\r\n"s,
                 {number(0), number(0), number(12), number(-0.5f), number(1), number(0),
                  number(FLT_MAX)}},
        ReadCase{"a comma ends a string", "A, B ,C\r\n"s, {text("A"), text("B"), text("C")}},
        ReadCase{"blanks around, NULs and quotes", "  \"Jo\0e\"   \r\n"s, {text("\"Joe\"")}},
        ReadCase{"an empty line is an empty string", "\r\nX\r\n"s, {text(""), text("X")}},
        ReadCase{"at most 255 characters",
                 long_name + "\r\nNEXT\r\n",
                 {text(std::string(255, 'x')), text("NEXT")}}),
    testing::CaseName{});

TEST(TextWriterTest, WritesLinesEndedByCrLfAndClosesWithOneByte26) {
    TextWriter writer;
    writer.write_line("KIB");
    writer.write_line(10000.0f);
    writer.write_line(-5.0f);
    writer.write_line("");
    EXPECT_EQ(writer.close(), "KIB\r\n 10000 \r\n-5 \r\n\r\n\x1a"s);
}

TEST(TextWriterTest, WhatItWritesReadsBack) {
    TextWriter writer;
    writer.write_line("MOPPLER");
    writer.write_line(1250.0f);
    TextReader reader(writer.close());
    EXPECT_EQ(reader.read_string(), "MOPPLER");
    EXPECT_EQ(reader.read_number(), 1250);
    EXPECT_TRUE(reader.at_end());
}

// The end mark goes where writing would start: over the first byte 26, whatever
// follows it staying as it was, or after the last byte of a file without one.
TEST(AppendTest, ClosingMarksTheEndOfTheDataOnce) {
    struct Case {
        std::string existing;
        std::string closed;
    };
    const Case cases[] = {
        {"", "\x1a"},
        {"AB\r\n", "AB\r\n\x1a"},
        {"AB\x1a", "AB\x1a"},
        {"AB\x1a"
         "CD\x1a",
         "AB\x1a"
         "CD\x1a"},
        {"\x1a"
         "CD",
         "\x1a"
         "CD"},
    };
    for (const Case& c : cases) EXPECT_EQ(append_and_close(c.existing), c.closed) << c.existing;
}

class FileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kib-file-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path path(const std::string& name) const { return dir_ / name; }

    static void put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every name in the folder: a temporary file left behind shows here.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The message of the FileError the call throws.
    template <typename Call>
    static std::string error_of(Call call) {
        try {
            call();
        } catch (const FileError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no FileError";
        return "";
    }

    fs::path dir_;
};

TEST_F(FileStoreTest, ReadsAFileOrNothingWhenItIsMissing) {
    EXPECT_EQ(FileStore::read(path("HS.DAT")), std::nullopt);
    put(path("HS.DAT"), "A\r\n 1 \r\n\x1a"s);
    EXPECT_EQ(FileStore::read(path("HS.DAT")), "A\r\n 1 \r\n\x1a"s);
    put(path("EMPTY"), "");
    EXPECT_EQ(FileStore::read(path("EMPTY")), "");
}

TEST_F(FileStoreTest, ReadsUpToFourKilobytes) {
    put(path("big"), std::string(FileStore::max_size, 'x'));
    EXPECT_EQ(FileStore::read(path("big"))->size(), FileStore::max_size);
}

TEST_F(FileStoreTest, RefusesWhatIsNoHighScoreFile) {
    fs::create_directory(path("folder"));
    put(path("huge"), std::string(FileStore::max_size + 1, 'x'));
    struct Case {
        fs::path file;
        std::string reason;
    };
    const Case cases[] = {
        {path("folder"), "not a regular file"},
        {path("huge"), "larger than 4096 bytes"},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        std::string message = error_of([&] { FileStore::read(c.file); });
        EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(contents(path("huge")).size(), FileStore::max_size + 1);
}

TEST_F(FileStoreTest, ReplacesAFileAndLeavesNothingElseBehind) {
    FileStore::write_atomic(path("HS.DAT"), "first\x1a");
    EXPECT_EQ(contents(path("HS.DAT")), "first\x1a");
    FileStore::write_atomic(path("HS.DAT"), "second\x1a");
    EXPECT_EQ(contents(path("HS.DAT")), "second\x1a");
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

TEST_F(FileStoreTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
    struct Case {
        const char* what;
        bool file_exists;
        fs::path link_text;  // what the link holds, as given to ln -s
    };
    fs::create_directory(path("data"));
    const Case cases[] = {
        {"to a file", true, path("data") / "real"},
        {"to a file not made yet", false, path("data") / "real"},
        {"relative, not made yet", false, fs::path("data") / "real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path("data") / "real");
        fs::remove(path("link"));
        if (c.file_exists) put(path("data") / "real", "old");
        fs::create_symlink(c.link_text, path("link"));
        FileStore::write_atomic(path("link"), "new");
        EXPECT_TRUE(fs::is_symlink(path("link")));
        EXPECT_EQ(contents(path("data") / "real"), "new");
        EXPECT_EQ(names(), (std::vector<std::string>{"data", "link"}));
    }
}

TEST_F(FileStoreTest, AFailedWriteNamesThePathAndTouchesNothing) {
    fs::create_directory(path("folder"));
    put(path("folder") / "inside", "kept");
    const fs::path targets[] = {path("folder"), path("missing") / "HS.DAT"};
    for (const fs::path& target : targets) {
        std::string message = error_of([&] { FileStore::write_atomic(target, "new"); });
        EXPECT_NE(message.find(target.string()), std::string::npos) << message;
    }
    EXPECT_EQ(contents(path("folder") / "inside"), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

// A disk that fills up while the new table is written: the write fails part way.
TEST_F(FileStoreTest, AWriteThatFailsPartWayLeavesTheOldFile) {
    put(path("HS.DAT"), "old table\x1a");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message =
        error_of([&] { FileStore::write_atomic(path("HS.DAT"), std::string(1000, 'n')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_NE(message.find(path("HS.DAT").string()), std::string::npos) << message;
    EXPECT_EQ(contents(path("HS.DAT")), "old table\x1a");
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

}  // namespace
}  // namespace kib
