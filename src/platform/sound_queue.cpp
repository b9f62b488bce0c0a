// The sound queue on the virtual clock: each entry starts when the one before ends and
// leaves when its time is over; silencing empties it.
#include "platform/sound_queue.hpp"

#include <algorithm>

namespace kib {

void SoundQueue::drop_finished(Micros now) {
    while (!entries_.empty() && entries_.front().end <= now) entries_.pop_front();
}

std::size_t SoundQueue::size(Micros now) {
    drop_finished(now);
    return entries_.size();
}

Micros SoundQueue::head_end(Micros now) {
    drop_finished(now);
    return entries_.empty() ? now : entries_.front().end;
}

Micros SoundQueue::last_end(Micros now) {
    drop_finished(now);
    return entries_.empty() ? now : entries_.back().end;
}

// An entry starts when the one before it ends, or now when the speaker is quiet.
void SoundQueue::push(Micros now, const Note& note) {
    Micros start = std::max(now, last_end(now));
    entries_.push_back({start, start + note.length()});
    if (sink_ != nullptr) sink_->note(start, note);
}

void SoundQueue::silence(Micros now) {
    entries_.clear();
    if (sink_ != nullptr) sink_->silence(now);
}

}  // namespace kib
