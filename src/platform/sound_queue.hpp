// The speaker's note queue on the virtual clock. The queue holds the entry sounding
// now and the ones waiting after it; an entry leaves the queue when its time is over.
#pragma once

#include <array>
#include <cstddef>

#include "platform/clock.hpp"
#include "platform/music.hpp"

namespace kib {

// Where the queue's sound goes: the SDL host renders it, the headless host ignores it.
class SoundSink {
  public:
    virtual ~SoundSink() = default;
    // A note that starts sounding at virtual time start.
    virtual void note(Micros start, const Note& note) = 0;
    // Everything stops at virtual time at (the note sounding may ring on 10 ms).
    virtual void silence(Micros at) = 0;
};

class SoundQueue {
  public:
    static constexpr std::size_t capacity = 64;
    // A note cut short by a silencing call still sounds this long, so that the ticks of the
    // bonus count are heard; it changes no timing of the game.
    static constexpr Micros cut_note_rings_on_us = 10'000;

    void set_sink(SoundSink* sink) { sink_ = sink; }

    // Entries still queued or sounding at time now.
    std::size_t size(Micros now);
    bool full(Micros now) { return size(now) >= capacity; }
    // When the entry sounding now ends (now itself if the queue is empty).
    Micros head_end(Micros now);
    // When the last queued entry ends (now itself if the queue is empty).
    Micros last_end(Micros now);

    // Adds an entry after those queued; the caller has made room (a push into a full queue
    // throws std::logic_error).
    void push(Micros now, const Note& note);
    // Silences the speaker and drops every queued entry.
    void silence(Micros now);

  private:
    void drop_finished(Micros now);

    struct Entry {
        Micros start;
        Micros end;
    };
    // The entries in a ring of the queue's places, the oldest at first_.
    const Entry& oldest() const { return ring_[first_]; }
    const Entry& newest() const { return ring_[(first_ + count_ - 1) % capacity]; }

    std::array<Entry, capacity> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    SoundSink* sink_ = nullptr;
};

}  // namespace kib
