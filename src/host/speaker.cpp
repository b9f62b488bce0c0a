// The speaker's square wave: one voice of timed tones on the timer chip's rules, each
// sample the speaker line averaged over its interval, through the high-pass and low-pass
// filters; and the steering that keeps the playhead to the game's clock.
#include "host/speaker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/options.hpp"
#include "platform/sound_queue.hpp"

namespace kib {

namespace {

constexpr double micros_per_second = 1e6;
// A change of gain from silence to full takes this long.
constexpr double gain_glide_us = 5'000;
// The steering, a proportional and integral control of the playhead's lag in wall
// seconds: critically damped at 2 radians a second, so a device 5 % fast is followed
// within a second or two while the playhead is never more than about 10 ms off.
constexpr double steering_per_s = 4;         // trim per second off
constexpr double drift_learning_per_s2 = 4;  // drift learnt per second off, per second

double time_constant(double cutoff_hz) {
    return 1.0 / (2.0 * std::numbers::pi * cutoff_hz);
}

}  // namespace

Speaker::Speaker(int sample_rate, double gain)
    : sample_rate_(sample_rate),
      gain_(gain),
      target_gain_(gain),
      gain_step_(micros_per_second / (gain_glide_us * sample_rate)) {
    const double dt = 1.0 / sample_rate_;
    const double high = time_constant(high_pass_hz);
    const double low = time_constant(low_pass_hz);
    filters_.high_pass_keep = high / (high + dt);
    filters_.low_pass_take = dt / (low + dt);
    // The high-pass lets a half-wave decay towards 0 and never turns it over, so no edge
    // takes the sound further than the line swings, whatever came before. The line is set
    // so that the sharpest edges, those after the long half-waves of low notes, reach the
    // peak; high notes' half-waves end before they decay, and peak lower.
    line_level_ = peak / (2 * edge_reach(filters_, sample_rate_));
}

double Speaker::Filters::pass(double input) {
    high_pass = high_pass_keep * (high_pass + input - last_input);
    last_input = input;
    low_pass += low_pass_take * (high_pass - low_pass);
    return low_pass;
}

// How far the filters let an edge of the line reach, as a share of its swing: the
// low-pass takes a little off before the high-pass lets it decay.
double Speaker::edge_reach(Filters filters, double sample_rate) {
    double most = 0;
    for (int i = 0; i < sample_rate / 1000; ++i) most = std::max(most, filters.pass(1));
    return most;
}

void Speaker::note(Micros start, const Note& note) {
    const auto at = static_cast<double>(start);
    while (!tones_.empty() && tones_.back().start >= at) tones_.pop_back();
    if (!tones_.empty() && tones_.back().end > at) tones_.back().end = at;
    if (note.frequency <= 0 || note.sound <= 0) return;  // a rest
    const double half_period = sample_rate_ / (2.0 * note.frequency);
    if (half_period < 1) return;  // above what the samples can carry: a rest too
    tones_.push_back({at, at + static_cast<double>(note.sound), half_period});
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

void Speaker::follow(double target) {
    const double off_s = (playhead_ - target) / speed_ / micros_per_second;  // ahead: positive
    const double elapsed_s = static_cast<double>(rendered_since_follow_) / sample_rate_;
    rendered_since_follow_ = 0;
    if (std::abs(off_s) * micros_per_second > resync_us) {
        // A stall, or a jump of the game's clock: catching up would take seconds. What was
        // learnt of the device's clock still holds.
        playhead_ = target;
        trim_ = 1 - drift_;
        return;
    }
    // Nothing is learnt while the steering is at its limit (far off, after a jump of the
    // game's clock short of a stall), so that it does not overshoot afterwards.
    const double learnt = drift_ + drift_learning_per_s2 * off_s * elapsed_s;
    if (std::abs(steering_per_s * off_s + learnt) < trim_limit) drift_ = learnt;
    trim_ = 1 - std::clamp(steering_per_s * off_s + drift_, -trim_limit, trim_limit);
}

// The note sounding at virtual time at, dropping those that are over by then; nothing at
// a rest.
const Speaker::Tone* Speaker::tone_at(double at) {
    while (!tones_.empty() && tones_.front().end <= at) tones_.pop_front();
    if (tones_.empty() || tones_.front().start > at) return nullptr;
    return &tones_.front();
}

// Switched on, the line goes high at once for the first half-wave.
void Speaker::begin_wave(const Tone& tone) {
    on_ = true;
    high_ = true;
    level_ = line_level_;
    wave_left_ = tone.half_period;
}

// At an edge the chip reloads its counter: the next half-wave, the other way, is the note
// sounding now, or the line is off if a rest has come.
void Speaker::next_half_wave(double at) {
    const Tone* tone = tone_at(at);
    if (tone == nullptr) {
        on_ = false;
        return;
    }
    high_ = !high_;
    level_ = high_ ? line_level_ : -line_level_;
    wave_left_ = tone->half_period;
}

// The speaker line averaged over the next sample, while the playhead moves on by step
// virtual microseconds: high, low or off (0) for parts of it, switching where an edge
// falls, a rest begins or a note starts from rest.
double Speaker::line_average(double step) {
    const double end = playhead_ + step;
    double at = playhead_;
    double area = 0;  // the line's level times virtual time
    while (at < end) {
        const Tone* tone = tone_at(at);
        if (tone == nullptr) {
            on_ = false;  // a rest: off at once, until the next note starts
            at = tones_.empty() ? end : std::min(end, tones_.front().start);
            continue;
        }
        if (!on_) begin_wave(*tone);
        const double edge = at + wave_left_ * step;
        const double until = std::min({end, tone->end, edge});
        area += level_ * (until - at);
        wave_left_ = std::max(0.0, wave_left_ - (until - at) / step);
        at = until;
        if (until == edge) next_half_wave(at);
    }
    playhead_ = end;
    return area / step;
}

// The line over the next sample: quiet and standing still while frozen.
double Speaker::next_line() {
    if (frozen_) return 0;
    ++rendered_since_follow_;
    return line_average(micros_per_second / sample_rate_ * speed_ * trim_);
}

void Speaker::render(std::span<float> out, std::span<float> line) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double input = next_line();
        if (i < line.size()) line[i] = static_cast<float>(input / line_level_);
        gain_ += std::clamp(target_gain_ - gain_, -gain_step_, gain_step_);
        out[i] = static_cast<float>(gain_ * filters_.pass(input));
    }
}

double speaker_gain(int volume) {
    const int kept = std::clamp(volume, volume_rule.lowest, volume_rule.highest);
    return static_cast<double>(kept) / volume_rule.highest;
}

}  // namespace kib
