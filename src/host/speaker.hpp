// The PC speaker as sound samples: one voice playing a square wave, fed with the notes
// of the sound queue stamped in virtual time. The playhead is the virtual time of the
// next sample; the host keeps it a little behind the game's clock so notes arrive
// before they are due, and follow() steers it there.
//
// The wave is the timer chip's: a counter written while it counts is reloaded at its next
// output edge, so a note that follows another at once takes over at the end of the
// half-wave sounding, and no half-cycle is cut short between them. A rest or a silence
// switches the speaker off at once, as clearing its enable bit does on the PC, so every
// note sounds for its own length (the 5.5 ms footstep, shorter than its own half-wave,
// is one pulse of that length).
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/clock.hpp"
#include "platform/music.hpp"

namespace kib {

class Speaker {
  public:
    // The loudest the sound gets, at gain 1 (volume 100): about -6 dBFS.
    static constexpr double peak = 0.5;
    static constexpr double high_pass_hz = 100;
    static constexpr double low_pass_hz = 5000;
    // Further than this from where it should be (after a stall), the playhead jumps there;
    // nearer, it is steered there.
    static constexpr double resync_us = 100'000;
    // The most the steering speeds the playhead up or slows it down: a device whose clock
    // runs up to about this share fast or slow is followed.
    static constexpr double trim_limit = 0.1;

    explicit Speaker(int sample_rate, double gain = 1);

    // A note (or a rest, frequency 0) that starts at virtual time start. One voice: it
    // ends whatever would still sound then.
    void note(Micros start, const Note& note);
    // Everything stops at virtual time at: later notes are dropped, and the note sounding
    // then rings on for 10 ms unless it ends sooner.
    void silence(Micros at);

    // Virtual microseconds per wall-clock microsecond (--speed).
    void set_speed(double speed) { speed_ = speed; }
    // The output's scale (speaker_gain of the volume); 1 leaves the peak at peak. The
    // level glides to a new gain within a few milliseconds, so a change does not click.
    void set_gain(double gain) { target_gain_ = gain; }

    // Steers the playhead towards target, the virtual time it should have reached now.
    // Its rate is trimmed smoothly, by how far off it is and by how far off it has been
    // (which learns how fast or slow the device's clock runs); it jumps to target only
    // when it is off by more than resync_us of wall time. The host calls it as it renders.
    void follow(double target);
    // How fast the playhead moves against the samples, 1 when the device keeps time.
    double trim() const { return trim_; }
    void set_playhead(double at) { playhead_ = at; }
    double playhead() const { return playhead_; }
    // While frozen the playhead stands still and the speaker is quiet.
    void set_frozen(bool frozen) { frozen_ = frozen; }

    // Fills the buffer with the next samples (mono, -1..1). For measurements, line (as
    // long, or left empty) gets the speaker line that each sample averages, before the
    // filters and the gain: 1 high, -1 low, 0 off.
    void render(std::span<float> out, std::span<float> line = {});

  private:
    // The speaker's cone and the output stage: a gentle high-pass, then a low-pass.
    struct Filters {
        double high_pass_keep = 0;
        double low_pass_take = 0;
        double high_pass = 0;
        double last_input = 0;
        double low_pass = 0;
        double pass(double input);
    };

    struct Tone {
        double start;
        double end;
        double half_period;  // in samples
    };

    static double edge_reach(Filters filters, double sample_rate);
    double next_line();
    double line_average(double step);
    const Tone* tone_at(double at);
    void begin_wave(const Tone& tone);
    void next_half_wave(double at);

    double sample_rate_;
    double speed_ = 1;
    double gain_;
    double target_gain_;
    double gain_step_;  // the most the gain moves in one sample
    double trim_ = 1;
    double drift_ = 0;  // the steering's memory: the share the device's clock runs fast
    std::int64_t rendered_since_follow_ = 0;
    double playhead_ = 0;
    bool frozen_ = false;
    std::deque<Tone> tones_;  // in time order, never overlapping
    // The speaker line: on or off, and while on the half-wave sounding and what is left
    // of it, in samples.
    bool on_ = false;
    bool high_ = false;
    double level_ = 0;
    double wave_left_ = 0;
    Filters filters_;
    double line_level_;  // the line's level, high or low; an edge swings it by twice this
};

// The speaker's gain at a volume from 0 to 100 (--volume): linear, 100 leaving the speaker
// at its own peak (about -6 dBFS), the default 50 at half of it (0.25, about -12 dBFS).
// A volume outside 0 to 100 is taken as the nearest end.
double speaker_gain(int volume);

}  // namespace kib
