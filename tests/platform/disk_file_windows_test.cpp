// The disk store on Windows: the read-only attribute refuses a save, a replaced file
// keeps its attributes, and a save that cannot rename over a table another program holds
// open keeps the old table.
#include <windows.h>
// After windows.h, which defines what gtest's Windows side uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/disk_file.hpp"
#include "support/file_store_fixture.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;
using testing::FileStoreTest;

DWORD attributes_of(const fs::path& file) {
    return ::GetFileAttributesW(file.c_str());
}

TEST_F(FileStoreTest, TheReadOnlyAttributeRefusesASave) {
    put(path("HS.DAT"), "kept");
    ASSERT_NE(::SetFileAttributesW(path("HS.DAT").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const std::string message = error_of([&] { replace_file(path("HS.DAT"), "new"); });
    EXPECT_EQ(message, "cannot write " + path("HS.DAT").string() + ": it is read-only");
    EXPECT_EQ(contents(path("HS.DAT")), "kept");
    EXPECT_NE(attributes_of(path("HS.DAT")) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

// Hidden or a system file it was, hidden or a system file it stays (written anew, it is
// marked for the next backup, as every file written is).
TEST_F(FileStoreTest, TheReplacedFileKeepsItsAttributes) {
    constexpr DWORD looked_at = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const DWORD kept[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM, looked_at};
    for (const DWORD attributes : kept) {
        SCOPED_TRACE(attributes);
        put(path("HS.DAT"), "old");
        ASSERT_NE(::SetFileAttributesW(path("HS.DAT").c_str(), attributes), 0);
        replace_file(path("HS.DAT"), "new");
        EXPECT_EQ(contents(path("HS.DAT")), "new");
        EXPECT_EQ(attributes_of(path("HS.DAT")) & looked_at, attributes);
        ::SetFileAttributesW(path("HS.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Another program (an editor, a virus scanner) holds the table open and lets nobody
// remove it: the rename fails, and the old table stays whole with nothing beside it.
TEST_F(FileStoreTest, ASaveThatCannotRenameKeepsTheOldTable) {
    put(path("HS.DAT"), "old table\x1a");
    const HANDLE held =
        ::CreateFileW(path("HS.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string message =
        error_of([&] { FileStore::write_atomic(path("HS.DAT"), "new table\x1a"); });
    ::CloseHandle(held);
    EXPECT_EQ(message.rfind("cannot write " + path("HS.DAT").string() + ": ", 0), 0u) << message;
    EXPECT_EQ(contents(path("HS.DAT")), "old table\x1a");
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

// A table another program has open only for a moment (another game finding it, a virus
// scanner) is saved once it lets the table go.
TEST_F(FileStoreTest, ASaveWaitsForATableHeldOpenForAMoment) {
    put(path("HS.DAT"), "old table\x1a");
    const HANDLE held =
        ::CreateFileW(path("HS.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread letting_go([held] {
        ::Sleep(100);
        ::CloseHandle(held);
    });
    FileStore::write_atomic(path("HS.DAT"), "new table\x1a");
    letting_go.join();
    EXPECT_EQ(contents(path("HS.DAT")), "new table\x1a");
    EXPECT_EQ(names(), std::vector<std::string>{"HS.DAT"});
}

// Names are UTF-8 in the program and UTF-16 for the system.
TEST_F(FileStoreTest, WritesAndReadsAFileWhoseNameIsNotAscii) {
    const fs::path file = dir_ / fs::path(u8"H\u00f6chste Punkte \u4e00.DAT");
    FileStore::write_atomic(file, "table\x1a");
    EXPECT_EQ(FileStore::read(file), "table\x1a");
    EXPECT_NE(
        ::GetFileAttributesW((dir_.path().wstring() + L"\\H\u00f6chste Punkte \u4e00.DAT").c_str()),
        INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kib
