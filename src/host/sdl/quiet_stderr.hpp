// Keeps the libraries under SDL quiet while it starts: the sound and window-system
// libraries print their own complaints (no sound card, no Wayland socket) on stderr,
// where we say what matters in one line of our own.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "host/host_system.hpp"

namespace kib {

class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open(null_device(), O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace kib
