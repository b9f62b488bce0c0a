// The speaker's square wave: one voice of timed tones, each sample averaged over its
// interval, through the high-pass and low-pass filters.
#include "host/speaker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/options.hpp"
#include "platform/sound_queue.hpp"

namespace kib {

namespace {

constexpr double micros_per_second = 1e6;

double time_constant(double cutoff_hz) {
    return 1.0 / (2.0 * std::numbers::pi * cutoff_hz);
}

// The integral of one cycle of the square wave (+1 for the first half, -1 for the
// second) from the start of the cycle to phase t, 0..1. It comes back to 0 at the end
// of a cycle, so it repeats with the wave.
double square_integral(double t) {
    return t < 0.5 ? t : 1.0 - t;
}

// The square's height, chosen so that its edges peak at the speaker's level once the
// high-pass has shaped them: at frequency f each half cycle decays by k before the
// next edge, and an edge then swings by 2A from A k, reaching A (1 + k).
double square_height(double frequency) {
    const double k = std::exp(-1.0 / (2.0 * frequency * time_constant(Speaker::high_pass_hz)));
    return Speaker::peak * (1.0 + k) / 2.0;
}

}  // namespace

Speaker::Speaker(int sample_rate) : sample_rate_(sample_rate) {
    const double dt = 1.0 / sample_rate_;
    const double high = time_constant(high_pass_hz);
    const double low = time_constant(low_pass_hz);
    high_pass_keep_ = high / (high + dt);
    low_pass_take_ = dt / (low + dt);
}

void Speaker::note(Micros start, const Note& note) {
    const auto at = static_cast<double>(start);
    while (!tones_.empty() && tones_.back().start >= at) tones_.pop_back();
    if (!tones_.empty() && tones_.back().end > at) tones_.back().end = at;
    if (note.frequency <= 0 || note.sound <= 0) return;
    tones_.push_back({at, at + static_cast<double>(note.sound), note.frequency,
                      square_height(note.frequency), ++last_id_});
}

void Speaker::silence(Micros at) {
    const auto when = static_cast<double>(at);
    while (!tones_.empty() && tones_.back().start > when) tones_.pop_back();
    // DEPARTURE(short-note): a note cut short still sounds 10 ms, so the bonus count is heard;
    // no timing of the game changes.
    if (!tones_.empty() && tones_.back().end > when) {
        tones_.back().end = std::min(tones_.back().end, when + SoundQueue::cut_note_rings_on_us);
    }
}

const Speaker::Tone* Speaker::current_tone() {
    while (!tones_.empty() && tones_.front().end <= playhead_) tones_.pop_front();
    if (tones_.empty() || tones_.front().start > playhead_) return nullptr;
    return &tones_.front();
}

double Speaker::square_sample(const Tone& tone) {
    if (tone.id != sounding_id_) {
        // A new note restarts the wave: the speaker's edge comes at once.
        sounding_id_ = tone.id;
        phase_ = 0;
    }
    const double step = tone.frequency / sample_rate_;
    if (step >= 0.5) return 0;  // above what the samples can carry
    // Each sample is the wave averaged over its interval, which softens the edges.
    const double from = phase_;
    const double to = from + step;
    phase_ = to - std::floor(to);
    const double average = (square_integral(to - std::floor(to)) - square_integral(from)) / step;
    return tone.height * average;
}

double Speaker::next_sample() {
    double input = 0;
    if (!frozen_) {
        if (const Tone* tone = current_tone()) input = square_sample(*tone);
        playhead_ += micros_per_second / sample_rate_ * speed_ * trim_;
    }
    high_pass_ = high_pass_keep_ * (high_pass_ + input - last_input_);
    last_input_ = input;
    low_pass_ += low_pass_take_ * (high_pass_ - low_pass_);
    return low_pass_;
}

void Speaker::render(std::span<float> out) {
    for (float& sample : out) sample = static_cast<float>(gain_ * next_sample());
}

double speaker_gain(int volume) {
    return static_cast<double>(volume) / volume_rule.highest;
}

}  // namespace kib
