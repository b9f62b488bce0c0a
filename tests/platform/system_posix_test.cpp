// The system's streams on POSIX systems: a FIFO and a pipe that are not to be waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <system_error>

#include "platform/system.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

// A stream that is not to wait: a FIFO that no one reads is not opened, and a write into
// a full pipe fails at once instead of waiting for room.
TEST(PosixStreamFile, ThatIsNotToWaitNeverWaits) {
    const testing::TempFolder dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::error_code error;
    const os::StreamFile unread = os::StreamFile::open(fifo, false, error);
    EXPECT_FALSE(unread.is_open());
    EXPECT_EQ(error, std::errc::no_such_device_or_address);

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    os::StreamFile pipe = os::StreamFile::open(fifo, false, error);
    ASSERT_TRUE(pipe.is_open()) << error.message();
    EXPECT_FALSE(pipe.is_regular());
    const std::string piece(os::StreamFile::whole_write_limit(), 'x');
    std::size_t written = 0;
    for (int i = 0; i < 1000 && !error; ++i) written += pipe.write_some(piece, error);
    EXPECT_EQ(error, std::errc::resource_unavailable_try_again);
    EXPECT_EQ(written % piece.size(), 0u) << "a piece went in part-way";
    ::close(reader);
}

}  // namespace
}  // namespace kib
