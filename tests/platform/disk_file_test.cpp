// The disk store: bounded reads and atomic replacement.
#include "platform/disk_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_system.hpp"
#include "platform/fault.hpp"
#include "platform/system.hpp"
#include "support/file_store_fixture.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

using testing::FileStoreTest;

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
        {null_device(), "not a regular file"},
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
    if (!testing::FileSizeLimit::works()) {
        GTEST_SKIP() << "no file-size limit on this system: a save whose rename fails "
                        "is tested instead";
    }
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

// The reason comes apart from the path, for messages that name the file their own way.
TEST_F(FileStoreTest, AFailedWriteGivesItsReasonApart) {
    put(path("HS.DAT"), "kept");
    fs::permissions(path("HS.DAT"), fs::perms(0444));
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
    fs::permissions(path("read-only"), fs::perms(0444));
    put(path("plain"), "x");
    struct Case {
        fs::path target;
        const char* refusal;  // nullptr: accepted
    };
    std::vector<Case> cases = {
        {path("new.json"), nullptr},
        {path("plain"), nullptr},
        {path("folder"), "not a regular file"},
        {null_device(), "not a regular file"},
        {path("read-only"), "it is read-only"},
        {path("missing") / "s.json", "No such file or directory"},
        {path("plain") / "s.json", "Not a directory"},
    };
    std::vector<std::string> made = {"folder", "plain", "read-only"};
    if (testing::has_symbolic_links()) {
        fs::create_symlink(path("read-only"), path("link to read-only"));
        cases.push_back({path("link to read-only"), "it is read-only"});
        made.insert(made.begin() + 1, "link to read-only");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        if (c.refusal == nullptr) {
            EXPECT_NO_THROW(check_replaceable(c.target));
            continue;
        }
        const std::string message = error_of([&] { check_replaceable(c.target); });
        EXPECT_EQ(message, "cannot write " + c.target.string() + ": " + c.refusal);
    }
    EXPECT_EQ(names(), made);
}

// Left by saves that never finished: the temporary files of a run that has ended, or
// that are more than an hour old, go; everything else beside the table stays.
TEST_F(FileStoreTest, RemovesOnlyItsOwnStaleTemporaryFiles) {
    const testing::EndedProcess ended_process;
    const std::string ended = std::to_string(ended_process.id());
    const std::string running = std::to_string(os::this_process());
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
    std::vector<std::string> expected = {".HS.DAT.tmp-" + ended + "-1-0"};
    if (testing::has_symbolic_links()) {
        fs::create_symlink("notes.txt", path(".HS.DAT.tmp-" + ended + "-2-0"));
        expected.push_back(".HS.DAT.tmp-" + ended + "-2-0");
    }

    remove_stale_temporaries(path("HS.DAT"));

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
    const testing::EndedProcess ended_process;
    const std::string ended = std::to_string(ended_process.id());
    const std::string running = std::to_string(os::this_process());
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
    std::vector<Case> cases = {
        {path("over"), "larger than 2 KiB"},
        {path("sparse"), "larger than 2 KiB"},
        {path("folder"), "not a regular file"},
        {null_device(), "not a regular file"},
    };
    // Where the system has them.
    if (testing::make_fifo(path("fifo"))) cases.push_back({path("fifo"), "not a regular file"});
    if (const fs::path endless = testing::endless_file(); !endless.empty()) {
        cases.push_back({endless, "not a regular file"});
    }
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

}  // namespace
}  // namespace kib
