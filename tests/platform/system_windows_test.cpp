// The system's streams on Windows: a named pipe that nobody reads fills up, and a write
// that waits for room is given up when an APC comes to the writing thread (what a signal
// is elsewhere), or, once writes are not to wait, at once; one whose reader has gone
// fails.
#include <windows.h>
// After windows.h, which defines what gtest's Windows side uses.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "platform/system.hpp"

namespace kib {
namespace {

void CALLBACK do_nothing(ULONG_PTR) {}

// The server's end of a named pipe of its own, with room for a few pieces, that nobody
// reads.
class UnreadPipe {
  public:
    UnreadPipe()
        : name_(L"\\\\.\\pipe\\kib-test-" + std::to_wstring(::GetCurrentProcessId())),
          server_(::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     1, 4 * 4096, 4 * 4096, 0, nullptr)) {}
    ~UnreadPipe() { hang_up(); }
    UnreadPipe(const UnreadPipe&) = delete;
    UnreadPipe& operator=(const UnreadPipe&) = delete;

    bool made() const { return server_ != INVALID_HANDLE_VALUE; }
    // The reader goes away.
    void hang_up() {
        if (made()) ::CloseHandle(server_);
        server_ = INVALID_HANDLE_VALUE;
    }
    std::filesystem::path path() const { return name_; }

  private:
    std::wstring name_;
    HANDLE server_;
};

// Fills the pipe without waiting: whole pieces only, then the write that would wait.
std::size_t fill(os::StreamFile& pipe, const std::string& piece, std::error_code& error) {
    std::size_t written = 0;
    for (int i = 0; i < 1000 && !error; ++i) written += pipe.write_some(piece, error);
    return written;
}

TEST(WindowsStreamFile, ThatIsNotToWaitGivesUpAWriteIntoAFullPipeAtOnce) {
    const UnreadPipe server;
    ASSERT_TRUE(server.made());
    std::error_code error;
    os::StreamFile pipe = os::StreamFile::open(server.path(), false, error);
    ASSERT_TRUE(pipe.is_open()) << error.message();
    EXPECT_FALSE(pipe.is_regular());
    pipe.stop_waiting();
    const std::string piece(os::StreamFile::whole_write_limit(), 'x');
    const std::size_t written = fill(pipe, piece, error);
    EXPECT_EQ(error, std::errc::resource_unavailable_try_again) << error.message();
    EXPECT_GT(written, 0u);
    EXPECT_EQ(written % piece.size(), 0u) << "a piece went in part-way";
}

// A reader that has gone makes the write fail, as a broken pipe.
TEST(WindowsStreamFile, AWriteToAReaderThatHasGoneFails) {
    UnreadPipe server;
    ASSERT_TRUE(server.made());
    std::error_code error;
    os::StreamFile pipe = os::StreamFile::open(server.path(), true, error);
    ASSERT_TRUE(pipe.is_open()) << error.message();
    EXPECT_EQ(pipe.write_some("{\"tick\":1}\n", error), 11u);
    server.hang_up();
    EXPECT_EQ(pipe.write_some("{\"tick\":2}\n", error), 0u);
    EXPECT_EQ(error, std::errc::broken_pipe) << error.message();
}

// The writes go in while there is room; the one that finds none waits until the APC
// comes, and goes in not at all.
TEST(WindowsStreamFile, AWriteThatWaitsForRoomEndsAtAnApc) {
    const UnreadPipe server;
    ASSERT_TRUE(server.made());
    std::error_code error;
    os::StreamFile pipe = os::StreamFile::open(server.path(), true, error);
    ASSERT_TRUE(pipe.is_open()) << error.message();
    HANDLE writer = nullptr;
    ASSERT_NE(::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                                &writer, 0, FALSE, DUPLICATE_SAME_ACCESS),
              0);
    std::thread signal([writer] {
        ::Sleep(200);
        ::QueueUserAPC(do_nothing, writer, 0);
    });
    const std::string piece(os::StreamFile::whole_write_limit(), 'x');
    const std::size_t written = fill(pipe, piece, error);
    signal.join();
    ::CloseHandle(writer);
    EXPECT_EQ(error, std::errc::interrupted) << error.message();
    EXPECT_GT(written, 0u);
    EXPECT_EQ(written % piece.size(), 0u) << "a piece went in part-way";
}

}  // namespace
}  // namespace kib
