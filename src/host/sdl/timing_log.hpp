// What the benchmark script reads of the window host's timing: with KIB_TIMING_LOG naming
// a file, the moments the host presents and the delays between keys and the frames that
// show them. Nothing is measured otherwise. The bare loop the script compares the host
// with (tools/sdl_bare_loop.cpp) writes its presents in the same lines.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <memory>

#include "platform/clock.hpp"

namespace kib {

// For the benchmark script only: with KIB_TIMING_LOG naming a file, the host writes the
// moment of its first presented frame and of every present (on the monotonic clock, in
// milliseconds) and, for every key taken, the delay from its arrival to the first frame
// presented after the game read it:
//   first-present-at MS
//   present-at MS
//   key-latency MS
class TimingLog {
  public:
    TimingLog() {
        const char* path = SDL_getenv("KIB_TIMING_LOG");
        if (path != nullptr && *path != '\0') file_.reset(std::fopen(path, "w"));
    }
    void key_arrived(Micros at) {
        if (file_) waiting_.push_back(at);
    }
    // At every waiting point: the keys the game has read since.
    void keys_left_in_buffer(std::size_t left) {
        while (waiting_.size() > left) {
            read_.push_back(waiting_.front());
            waiting_.pop_front();
        }
    }
    void presented(Micros at) {
        if (!file_) return;
        const double at_ms = static_cast<double>(at) / 1000;
        if (!first_presented_) {
            std::fprintf(file_.get(), "first-present-at %.3f\n", at_ms);
            first_presented_ = true;
        }
        std::fprintf(file_.get(), "present-at %.3f\n", at_ms);
        for (const Micros arrival : read_)
            std::fprintf(file_.get(), "key-latency %.3f\n",
                         static_cast<double>(at - arrival) / 1000);
        read_.clear();
        std::fflush(file_.get());
    }

  private:
    std::unique_ptr<FILE, int (*)(FILE*)> file_{nullptr, &std::fclose};
    std::deque<Micros> waiting_;  // in the buffer
    std::deque<Micros> read_;     // read by the game, not yet shown
    bool first_presented_ = false;
};

}  // namespace kib
