// Traces and recordings written as the run goes, in whole lines, and never waiting once
// a stop signal has come.
#include "host/output_stream.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

#include "host/stop_signals.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

bool is_interrupted(const std::error_code& error) {
    return error == std::errc::interrupted;
}

// What a file that is not to wait says when it would have had to.
bool would_wait(const std::error_code& error) {
    return error == std::errc::resource_unavailable_try_again ||
           error == std::errc::operation_would_block ||
           error == std::errc::no_such_device_or_address;
}

}  // namespace

// A FIFO's open waits for its reader. A stop meanwhile ends the waiting: the run is
// ending, and the file is opened only if it can be at once (a file with nothing to
// write then, once the stop has come).
os::StreamFile OutputStream::open(const std::filesystem::path& path) {
    for (;;) {
        const bool stopping = stop_signal() != 0;
        std::error_code error;
        os::StreamFile file = os::StreamFile::open(path, !stopping, error);
        if (file.is_open()) return file;
        if (is_interrupted(error)) continue;
        if (stopping && would_wait(error)) return file;
        throw FileError("cannot write " + text_of(path) + ": " + error.message());
    }
}

OutputStream::OutputStream(const std::filesystem::path& path)
    : std::ostream(nullptr), buffer_(open(path)) {
    rdbuf(&buffer_);
}

bool OutputStream::close() {
    return buffer_.close();
}

bool OutputStream::Buffer::close() {
    const std::error_code error = file_.close();
    return !error || stop_signal() != 0;
}

// Whole lines, as many as a pipe takes in one piece; a line longer than that goes alone.
// A regular file takes everything in one write.
std::string_view OutputStream::Buffer::next_piece(std::string_view bytes) const {
    const std::size_t limit = os::StreamFile::whole_write_limit();
    if (file_.is_regular() || bytes.size() <= limit) return bytes;
    std::size_t end = bytes.rfind('\n', limit - 1);
    if (end == std::string_view::npos) end = bytes.find('\n');
    return end == std::string_view::npos ? bytes : bytes.substr(0, end + 1);
}

void OutputStream::Buffer::wrote(std::string_view piece) {
    const std::size_t line_end = piece.rfind('\n');
    since_line_end_ = line_end == std::string_view::npos ? since_line_end_ + piece.size()
                                                         : piece.size() - line_end - 1;
}

// A regular file keeps its whole lines only: the start of a line that could not be
// written whole is cut off.
void OutputStream::Buffer::fail(const std::error_code& error) {
    failed_ = true;
    error_ = error.value();
    if (since_line_end_ > 0) file_.cut_back(since_line_end_);
    since_line_end_ = 0;
    errno = error_;
}

std::streamsize OutputStream::Buffer::xsputn(const char* bytes, std::streamsize count) {
    if (failed_) {
        errno = error_;
        return 0;
    }
    if (left_out_ || !file_.is_open()) return count;
    std::string_view rest(bytes, static_cast<std::size_t>(count));
    while (!rest.empty()) {
        const bool stopping = stop_signal() != 0;
        if (stopping && !stopped_waiting_) {
            file_.stop_waiting();
            stopped_waiting_ = true;
        }
        std::error_code error;
        const std::string_view piece = next_piece(rest);
        const std::size_t sent = file_.write_some(piece, error);
        wrote(piece.substr(0, sent));
        rest.remove_prefix(sent);
        if (!error) continue;
        // Interrupted by a stop: tried again without waiting. By any other signal: again.
        if (is_interrupted(error) && !(stopping && stopped_waiting_)) continue;
        if (stopping) {
            left_out_ = true;
            return count;
        }
        fail(error);
        return count - static_cast<std::streamsize>(rest.size());
    }
    return count;
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

}  // namespace kib
