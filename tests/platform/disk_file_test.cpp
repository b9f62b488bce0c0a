// The disk store: bounded reads and atomic replacement.
#include "platform/disk_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault.hpp"

namespace kib {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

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
