// The disk store: bounded reads and atomic replacement.
#include "platform/disk_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class FileStoreTest : public ::testing::Test {
  protected:
    fs::path path(const std::string& name) const { return dir_ / name; }

    static void put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every name in the folder, sorted: a temporary file left behind shows here.
    std::vector<std::string> names() const { return dir_.entries(); }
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
    static struct stat status_of(const fs::path& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        return info;
    }

    testing::TempFolder dir_;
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

// The limit counts the bytes before the first end mark; what lies far after it, which
// the game never reads, is not read at all.
TEST_F(FileStoreTest, CountsTheBytesBeforeTheEndMark) {
    const std::string data(FileStore::max_size, 'x');
    put(path("marked"), data + "\x1a" + std::string(100000, 'y'));
    EXPECT_EQ(FileStore::read(path("marked")), data + "\x1a");
    put(path("early"), "A\r\n\x1a" + std::string(100000, 'y'));
    EXPECT_EQ(FileStore::read(path("early")),
              "A\r\n\x1a" + std::string(FileStore::max_size + 1 - 4, 'y'));

    FileStore::write_atomic(path("written"), data + "\x1a");
    EXPECT_EQ(contents(path("written")), data + "\x1a");
    const std::string message =
        error_of([&] { FileStore::write_atomic(path("written"), data + "x\x1a"); });
    EXPECT_NE(message.find("larger than 4096 bytes before its end mark"), std::string::npos)
        << message;
    EXPECT_EQ(contents(path("written")), data + "\x1a");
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
    std::string message;
    {
        testing::FileSizeLimit limit(16);
        message =
            error_of([&] { FileStore::write_atomic(path("HS.DAT"), std::string(1000, 'n')); });
    }
    EXPECT_NE(message.find(path("HS.DAT").string()), std::string::npos) << message;
    EXPECT_EQ(contents(path("HS.DAT")), "old table\x1a");
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

// The new file is the old one with new bytes: its permissions and its owner stay.
TEST_F(FileStoreTest, TheReplacedFileKeepsItsModeAndOwner) {
    const mode_t modes[] = {0600, 0640, 0604, 0666, 0700};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        put(path("HS.DAT"), "old");
        ASSERT_EQ(::chmod(path("HS.DAT").c_str(), mode), 0);
        replace_file(path("HS.DAT"), "new");
        EXPECT_EQ(contents(path("HS.DAT")), "new");
        EXPECT_EQ(status_of(path("HS.DAT")).st_mode & 07777, mode);
    }
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    constexpr uid_t player = 4242;
    constexpr gid_t players = 4243;
    ASSERT_EQ(::chown(path("HS.DAT").c_str(), player, players), 0);
    replace_file(path("HS.DAT"), "newer");
    EXPECT_EQ(status_of(path("HS.DAT")).st_uid, player);
    EXPECT_EQ(status_of(path("HS.DAT")).st_gid, players);
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

// The mode says read-only when it has no write bit for the owner; the check looks at the
// mode, so a root run leaves such a file alone too.
TEST_F(FileStoreTest, AFileWhoseOwnerMayNotWriteItIsLeftAlone) {
    const mode_t modes[] = {0444, 0400, 0466, 0000};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        put(path("HS.DAT"), "kept");
        ASSERT_EQ(::chmod(path("HS.DAT").c_str(), mode), 0);
        const std::string message = error_of([&] { replace_file(path("HS.DAT"), "new"); });
        EXPECT_NE(message.find("read-only"), std::string::npos) << message;
        EXPECT_NE(message.find(path("HS.DAT").string()), std::string::npos) << message;
        EXPECT_EQ(contents(path("HS.DAT")), "kept");
        EXPECT_EQ(status_of(path("HS.DAT")).st_mode & 07777, mode);
        EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
        ::chmod(path("HS.DAT").c_str(), 0600);
    }
}

// The reason comes apart from the path, for messages that name the file their own way.
TEST_F(FileStoreTest, AFailedWriteGivesItsReasonApart) {
    put(path("HS.DAT"), "kept");
    ::chmod(path("HS.DAT").c_str(), 0444);
    try {
        replace_file(path("HS.DAT"), "new");
        ADD_FAILURE() << "written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason(), "it is read-only");
        EXPECT_EQ(std::string(e.what()),
                  "cannot write " + path("HS.DAT").string() + ": it is read-only");
    }
}

// What a run checks before it starts, so that it does not end at its last moment on a
// target it could have refused at once.
TEST_F(FileStoreTest, ChecksATargetBeforeItIsWritten) {
    fs::create_directory(path("folder"));
    put(path("read-only"), "kept");
    ::chmod(path("read-only").c_str(), 0444);
    put(path("plain"), "x");
    fs::create_symlink(path("read-only"), path("link to read-only"));
    struct Case {
        fs::path target;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {path("new.json"), nullptr},
        {path("plain"), nullptr},
        {path("folder"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {path("read-only"), "it is read-only"},
        {path("link to read-only"), "it is read-only"},
        {path("missing") / "s.json", "No such file or directory"},
        {path("plain") / "s.json", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        if (c.refusal == nullptr) {
            EXPECT_NO_THROW(check_replaceable(c.target));
            continue;
        }
        const std::string message = error_of([&] { check_replaceable(c.target); });
        EXPECT_EQ(message, "cannot write " + c.target.string() + ": " + c.refusal);
    }
    EXPECT_EQ(names(),
              (std::vector<std::string>{"folder", "link to read-only", "plain", "read-only"}));
}

// A process id that no process has any more: a child's, once it has ended.
pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Left by saves that never finished: the temporary files of a run that has ended, or
// that are more than an hour old, go; everything else beside the table stays.
TEST_F(FileStoreTest, RemovesOnlyItsOwnStaleTemporaryFiles) {
    const std::string ended = std::to_string(ended_process());
    const std::string running = std::to_string(::getpid());
    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct Case {
        std::string name;
        bool old;
        bool stays;
    };
    const Case cases[] = {
        {"HS.DAT", true, true},
        {".HS.DAT.tmp-" + ended + "-0-0", false, false},
        {".HS.DAT.tmp-" + ended + "-17-3", false, false},
        {".HS.DAT.tmp-" + running + "-0-0", true, false},
        {".HS.DAT.tmp-" + running + "-1-0", false, true},
        {".HS.DAT.tmp-1-0-0", false, true},  // the first process runs as long as the system
        // Not the names the save gives: somebody else's files.
        {".HS.DAT.tmp-" + ended + "-0", true, true},
        {".HS.DAT.tmp-" + ended + "-0-0-0", true, true},
        {".HS.DAT.tmp-" + ended + "-0-0x", true, true},
        {".HS.DAT.tmp--0-0", true, true},
        {".HS.DAT.tmp-+" + ended + "-0-0", true, true},
        {"HS.DAT.tmp-" + ended + "-0-0", true, true},
        {".OTHER.tmp-" + ended + "-0-0", true, true},
        {".HS.DAT.tmp-" + ended + "-0-0.png", true, true},
        {"notes.txt", true, true},
    };
    for (const Case& c : cases) {
        put(path(c.name), "x");
        if (c.old) fs::last_write_time(path(c.name), two_hours_ago);
    }
    // A folder or a link by a stale name is no file the save made.
    fs::create_directory(path(".HS.DAT.tmp-" + ended + "-1-0"));
    fs::create_symlink("notes.txt", path(".HS.DAT.tmp-" + ended + "-2-0"));

    remove_stale_temporaries(path("HS.DAT"));

    std::vector<std::string> expected = {".HS.DAT.tmp-" + ended + "-1-0",
                                         ".HS.DAT.tmp-" + ended + "-2-0"};
    for (const Case& c : cases) {
        if (c.stays) expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(contents(path("notes.txt")), "x");
}

// Files named by a rule (the screenshots by their number) have their stale temporaries
// removed in one look at the folder; a temporary of any other file there stays.
TEST_F(FileStoreTest, RemovesTheStaleTemporariesOfTheFilesARuleNames) {
    const std::string ended = std::to_string(ended_process());
    const std::string running = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool stays;
    };
    const Case cases[] = {
        {".shot-1.png.tmp-" + ended + "-0-0", false},
        {".shot-22.png.tmp-" + ended + "-3-1", false},
        {".shot-1.png.tmp-" + running + "-0-0", true},  // its save still runs
        {".other.png.tmp-" + ended + "-0-0", true},
        {".shot-1.png.tmp-" + ended + "-0-0.png", true},
        {".shot-1.png.tmp-x.tmp-" + ended + "-0-0", true},  // the file shot-1.png.tmp-x
        {"shot-1.png", true},
    };
    for (const Case& c : cases) put(path(c.name), "x");
    remove_stale_temporaries_in(dir_.path(), [](std::string_view name) {
        return name.starts_with("shot-") && name.ends_with(".png");
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.stays) expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
}

// A file read whole is bounded before it is read: up to the bound it is read, past it
// refused naming the bound; what is no regular file is refused without waiting for it
// (a FIFO that no one writes would wait for ever), and a missing one is nothing.
TEST_F(FileStoreTest, ReadsAWholeFileWithinItsBound) {
    constexpr std::size_t bound = 2048;
    put(path("fits"), std::string(bound, 'x'));
    put(path("over"), std::string(bound + 1, 'x'));
    fs::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::error_code error;
    put(path("sparse"), "");  // 2 GiB that take no room on the disk
    fs::resize_file(path("sparse"), std::uintmax_t{2} << 30, error);
    ASSERT_FALSE(error) << error.message();

    EXPECT_EQ(read_whole_file(path("fits"), bound), std::string(bound, 'x'));
    EXPECT_EQ(read_whole_file(path("missing"), bound), std::nullopt);
    struct Case {
        fs::path file;
        std::string reason;
    };
    const Case cases[] = {
        {path("over"), "larger than 2 KiB"},    {path("sparse"), "larger than 2 KiB"},
        {path("folder"), "not a regular file"}, {path("fifo"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            read_whole_file(c.file, bound);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.file.string() + ": " + c.reason);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

TEST(SizeText, TellsABoundInItsLargestWholeUnit) {
    struct Case {
        std::size_t bytes;
        std::string text;
    };
    const Case cases[] = {
        {4096, "4 KiB"},
        {65536, "64 KiB"},
        {std::size_t{1} << 20, "1 MiB"},
        {std::size_t{64} << 20, "64 MiB"},
        {1536, "1536 bytes"},
        {1025 * 1024, "1025 KiB"},
        {1000, "1000 bytes"},
        {1, "1 byte"},
        {0, "0 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
}

// The temporary files stand beside the file a link leads to, where the save makes them.
TEST_F(FileStoreTest, LooksForStaleTemporaryFilesBesideTheFileALinkLeadsTo) {
    const std::string stale = ".real.tmp-" + std::to_string(ended_process()) + "-0-0";
    fs::create_directory(path("data"));
    put(path("data") / stale, "x");
    put(path(stale), "x");
    fs::create_symlink(fs::path("data") / "real", path("HS.DAT"));
    remove_stale_temporaries(path("HS.DAT"));
    EXPECT_FALSE(fs::exists(path("data") / stale));
    EXPECT_TRUE(fs::exists(path(stale)));
}

}  // namespace
}  // namespace kib
