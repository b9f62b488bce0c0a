// The tests' needs of a POSIX system: setrlimit, fork, mkfifo.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/test_system.hpp"

namespace kib::testing {

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    old_current_ = old.rlim_cur;
    old_maximum_ = old.rlim_max;
    rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &low);
    // A write over the limit then fails with EFBIG instead of ending the process.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit old{};
    old.rlim_cur = static_cast<rlim_t>(old_current_);
    old.rlim_max = static_cast<rlim_t>(old_maximum_);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler_);
}

bool FileSizeLimit::works() {
    return true;
}

// A child's, once it has ended and been waited for.
EndedProcess::EndedProcess() {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    id_ = static_cast<std::uint64_t>(child);
}

EndedProcess::~EndedProcess() = default;

std::filesystem::path fresh_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

bool files_have_modes() {
    return true;
}

bool has_symbolic_links() {
    return true;
}

std::filesystem::path endless_file() {
    return "/dev/zero";
}

bool make_fifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace kib::testing
