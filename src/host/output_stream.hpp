// A trace or a recording on its way out: an output stream onto a file, a pipe, a FIFO or
// a device that writes what it is given at once, in whole lines.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ios>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/system.hpp"

namespace kib {

// The lines written to a pipe or a FIFO go out in pieces that the pipe takes whole or not
// at all, so a reader that goes away or a run that stops leaves only whole lines in it; a
// regular file that fails part-way through a line loses that line's start. A write that
// fails sets the stream's badbit and errno (write_out then says why).
//
// Once a stop signal has come (host/stop_signals.hpp) nothing waits any more: a FIFO with
// no reader is not opened, and a write that cannot go out at once (or that the stop
// interrupted, or that fails) is left out with all that follows. That is the end of the
// run, not a failed write.
class OutputStream : public std::ostream {
  public:
    // Opens the path for writing (a regular file is emptied), waiting for a FIFO's reader
    // until a stop signal comes. Throws FileError "cannot write PATH: why".
    explicit OutputStream(const std::filesystem::path& path);
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Closes the file; false when the system reports that its last bytes may be lost.
    bool close();

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(os::StreamFile file) : file_(std::move(file)) {}
        bool close();

      protected:
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;
        int_type overflow(int_type c) override;

      private:
        // The next piece of bytes to write in one go.
        std::string_view next_piece(std::string_view bytes) const;
        void wrote(std::string_view piece);
        void fail(const std::error_code& error);

        os::StreamFile file_;
        bool stopped_waiting_ = false;
        bool left_out_ = false;  // what came after a stop and could not go out at once
        bool failed_ = false;
        int error_ = 0;                   // errno of the failed write
        std::size_t since_line_end_ = 0;  // bytes written after the last line end
    };

    static os::StreamFile open(const std::filesystem::path& path);

    Buffer buffer_;
};

}  // namespace kib
