// The disk store on POSIX systems: symbolic links followed, file modes and owners kept,
// the mode's write bit for the owner as what makes a file read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/disk_file.hpp"
#include "support/file_store_fixture.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;
using testing::FileStoreTest;

struct stat status_of(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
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

// The temporary files stand beside the file a link leads to, where the save makes them.
TEST_F(FileStoreTest, LooksForStaleTemporaryFilesBesideTheFileALinkLeadsTo) {
    const std::string stale = ".real.tmp-" + std::to_string(testing::EndedProcess().id()) + "-0-0";
    fs::create_directory(path("data"));
    put(path("data") / stale, "x");
    put(path(stale), "x");
    fs::create_symlink(fs::path("data") / "real", path("HS.DAT"));
    remove_stale_temporaries(path("HS.DAT"));
    EXPECT_FALSE(fs::exists(path("data") / stale));
    EXPECT_TRUE(fs::exists(path(stale)));
}

// The first process runs as long as the system: a temporary file by its id is one of a
// save still under way.
TEST_F(FileStoreTest, ATemporaryFileOfTheFirstProcessStays) {
    put(path(".HS.DAT.tmp-1-0-0"), "x");
    remove_stale_temporaries(path("HS.DAT"));
    EXPECT_EQ(names(), std::vector<std::string>{".HS.DAT.tmp-1-0-0"});
}

}  // namespace
}  // namespace kib
