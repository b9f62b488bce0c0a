// The PC speaker as sound samples: one voice playing a square wave, fed with the notes
// of the sound queue stamped in virtual time. The playhead is the virtual time of the
// next sample; the host keeps it a little behind the game's clock so notes arrive
// before they are due.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/clock.hpp"
#include "platform/music.hpp"

namespace kib {

class Speaker {
  public:
    static constexpr double peak = 0.5;  // about -6 dBFS, at gain 1 (volume 100)
    static constexpr double high_pass_hz = 100;
    static constexpr double low_pass_hz = 5000;

    explicit Speaker(int sample_rate);

    // A note (or a rest, frequency 0) that starts at virtual time start. One voice: it
    // ends whatever would still sound then.
    void note(Micros start, const Note& note);
    // Everything stops at virtual time at: later notes are dropped, and the note sounding
    // then rings on for 10 ms unless it ends sooner.
    void silence(Micros at);

    // Virtual microseconds per wall-clock microsecond (--speed).
    void set_speed(double speed) { speed_ = speed; }
    // The output's scale (speaker_gain of the volume); 1 leaves the peak at peak.
    void set_gain(double gain) { gain_ = gain; }
    // A small correction to how fast the playhead moves, to follow the game's clock.
    void set_trim(double trim) { trim_ = trim; }
    void set_playhead(double at) { playhead_ = at; }
    double playhead() const { return playhead_; }
    // While frozen the playhead stands still and the speaker is quiet.
    void set_frozen(bool frozen) { frozen_ = frozen; }

    // Fills the buffer with the next samples (mono, -1..1).
    void render(std::span<float> out);

  private:
    struct Tone {
        double start;
        double end;
        double frequency;
        double height;
        std::uint64_t id;
    };

    double next_sample();
    double square_sample(const Tone& tone);
    const Tone* current_tone();

    double sample_rate_;
    double speed_ = 1;
    double gain_ = 1;
    double trim_ = 1;
    double playhead_ = 0;
    bool frozen_ = false;
    std::deque<Tone> tones_;  // in time order, never overlapping
    std::uint64_t last_id_ = 0;
    std::uint64_t sounding_id_ = 0;
    double phase_ = 0;  // in cycles, 0..1: the first half high
    double high_pass_ = 0;
    double last_input_ = 0;
    double low_pass_ = 0;
    double high_pass_keep_;
    double low_pass_take_;
};

// The speaker's gain at a volume from 0 to 100 (--volume): linear, 100 leaving the speaker
// at its own peak (about -6 dBFS), the default 50 at half of it (0.25, about -12 dBFS).
double speaker_gain(int volume);

}  // namespace kib
