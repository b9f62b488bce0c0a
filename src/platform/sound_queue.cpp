// The sound queue on the virtual clock: each entry starts when the one before ends and
// leaves when its time is over; silencing empties it.
#include "platform/sound_queue.hpp"

#include <algorithm>
#include <stdexcept>

namespace kib {

void SoundQueue::drop_finished(Micros now) {
    while (count_ != 0 && oldest().end <= now) {
        first_ = (first_ + 1) % capacity;
        --count_;
    }
}

std::size_t SoundQueue::size(Micros now) {
    drop_finished(now);
    return count_;
}

Micros SoundQueue::head_end(Micros now) {
    drop_finished(now);
    return count_ == 0 ? now : oldest().end;
}

Micros SoundQueue::last_end(Micros now) {
    drop_finished(now);
    return count_ == 0 ? now : newest().end;
}

// An entry starts when the one before it ends, or now when the speaker is quiet.
void SoundQueue::push(Micros now, const Note& note) {
    const Micros start = std::max(now, last_end(now));
    if (count_ == capacity) throw std::logic_error("a note pushed into a full sound queue");
    ring_[(first_ + count_) % capacity] = {start, start + note.length()};
    ++count_;
    if (sink_ != nullptr) sink_->note(start, note);
}

void SoundQueue::silence(Micros now) {
    first_ = 0;
    count_ = 0;
    if (sink_ != nullptr) sink_->silence(now);
}

}  // namespace kib
