// The operating system as the machine sees it: what a path names, a file made only
// when its name is free, the one-step replacement, the processes and ages of files.
#include "platform/system.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/temp_folder.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;

class SystemTest : public ::testing::Test {
  protected:
    fs::path path(const std::string& name) const { return dir_ / name; }

    static void put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testing::TempFolder dir_;
};

TEST_F(SystemTest, TellsWhatAPathNames) {
    fs::create_directory(path("folder"));
    put(path("plain"), "x");
    put(path("kept"), "x");
    fs::permissions(path("kept"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    struct Case {
        fs::path path;
        os::FileKind kind;
        bool read_only;
    };
    const Case cases[] = {
        {path("missing"), os::FileKind::missing, false},
        {path("plain"), os::FileKind::regular, false},
        {path("kept"), os::FileKind::regular, true},
        {path("folder"), os::FileKind::folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::error_code error;
        const os::FileFacts facts = os::facts_of(c.path, error);
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.read_only, c.read_only);
    }
}

TEST_F(SystemTest, AFileIsMadeOnlyWhereNothingHasItsName) {
    put(path("taken"), "kept");
    std::error_code error;
    os::NewFile refused = os::NewFile::create(path("taken"), error);
    EXPECT_FALSE(refused.is_open());
    EXPECT_EQ(error, std::errc::file_exists) << error.message();
    EXPECT_EQ(contents(path("taken")), "kept");

    os::NewFile made = os::NewFile::create(path("new"), error);
    ASSERT_TRUE(made.is_open()) << error.message();
    EXPECT_FALSE(made.write("new bytes"));
    EXPECT_FALSE(made.finish());
    EXPECT_FALSE(made.is_open());
    EXPECT_EQ(contents(path("new")), "new bytes");

    os::NewFile in_no_folder = os::NewFile::create(path("missing") / "new", error);
    EXPECT_FALSE(in_no_folder.is_open());
    EXPECT_TRUE(error);
    EXPECT_NE(error, std::errc::file_exists);
}

TEST_F(SystemTest, ReplacesAFileInOneStep) {
    put(path("old"), "old");
    put(path("new"), "new");
    EXPECT_FALSE(os::replace(path("new"), path("old")));
    EXPECT_EQ(contents(path("old")), "new");
    EXPECT_FALSE(fs::exists(path("new")));

    put(path("first"), "first");
    EXPECT_FALSE(os::replace(path("first"), path("not there yet")));
    EXPECT_EQ(contents(path("not there yet")), "first");

    EXPECT_TRUE(os::replace(path("gone"), path("old")));
    EXPECT_EQ(contents(path("old")), "new");
}

TEST_F(SystemTest, ReadsTheStartOfARegularFileOnly) {
    put(path("table"), "0123456789");
    fs::create_directory(path("folder"));
    struct Case {
        fs::path path;
        std::size_t limit;
        os::ReadStatus status;
        std::string bytes;
    };
    const Case cases[] = {
        {path("table"), 4, os::ReadStatus::read, "0123"},
        {path("table"), 100, os::ReadStatus::read, "0123456789"},
        {path("missing"), 4, os::ReadStatus::failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string() + " " + std::to_string(c.limit));
        const os::ReadResult result = os::read_without_blocking(c.path, c.limit);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(bool(result.error), c.status == os::ReadStatus::failed);
    }
    // A folder cannot be opened for reading everywhere; where it can, it is no file.
    EXPECT_NE(os::read_without_blocking(path("folder"), 4).status, os::ReadStatus::read);
}

TEST_F(SystemTest, KnowsThisProcessAndTheAgeOfAFile) {
    EXPECT_TRUE(os::process_runs(os::this_process()));
    EXPECT_LE(os::this_process(), os::largest_process_id());

    put(path("new"), "x");
    put(path("old"), "x");
    fs::last_write_time(path("old"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    const auto young = os::age_of(path("new"));
    const auto old = os::age_of(path("old"));
    ASSERT_TRUE(young && old);
    EXPECT_LT(*young, std::chrono::minutes(1));
    EXPECT_GT(*old, std::chrono::minutes(119));
    EXPECT_LT(*old, std::chrono::minutes(121));
    EXPECT_EQ(os::age_of(path("missing")), std::nullopt);
}

// A lock is held against every other taker (another open of the file, as another game's
// is) until it goes; a file renamed over the locked one is no longer the one locked.
TEST_F(SystemTest, ALockKeepsOtherTakersWaitingUntilItGoes) {
    put(path("table"), "x");
    std::error_code error;
    std::optional<os::FileLock> first = os::FileLock::take(path("table"), {}, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(first->is_held());
    EXPECT_TRUE(first->still_at(path("table")));

    const os::FileLock second =
        os::FileLock::take(path("table"), std::chrono::milliseconds(20), error);
    EXPECT_EQ(error, std::errc::timed_out);
    EXPECT_FALSE(second.is_held());

    first.reset();
    const os::FileLock third = os::FileLock::take(path("table"), {}, error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_TRUE(third.is_held());

    put(path("new"), "y");
    ASSERT_FALSE(os::replace(path("new"), path("table")));
    EXPECT_FALSE(third.still_at(path("table")));

    const os::FileLock missing = os::FileLock::take(path("none"), {}, error);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(missing.is_held());
}

// A stream into a regular file: what was there is emptied, and the end it is asked to
// lose is lost.
TEST_F(SystemTest, AStreamIntoARegularFileEmptiesItAndCutsItsEndBack) {
    put(path("plain"), "old contents");
    std::error_code error;
    os::StreamFile plain = os::StreamFile::open(path("plain"), true, error);
    ASSERT_TRUE(plain.is_open()) << error.message();
    EXPECT_TRUE(plain.is_regular());
    EXPECT_EQ(plain.write_some("kept\ncut", error), 8u);
    plain.cut_back(3);
    EXPECT_EQ(plain.write_some("more\n", error), 5u);
    EXPECT_FALSE(plain.close());
    EXPECT_EQ(contents(path("plain")), "kept\nmore\n");
}

}  // namespace
}  // namespace kib
