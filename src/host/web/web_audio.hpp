// The speaker in the page: the notes of the machine's sound queue rendered as samples at
// the waiting points and queued in the page's audio, following the game's virtual clock.
#pragma once

#include <memory>
#include <vector>

#include "host/speaker.hpp"
#include "platform/clock.hpp"
#include "platform/sound_queue.hpp"

namespace kib {

class WebAudio : public SoundSink {
  public:
    // The page's audio, or nothing when the page has none.
    static std::unique_ptr<WebAudio> open(double speed, double gain);
    WebAudio(int sample_rate, double speed, double gain);

    void note(Micros start, const Note& note) override;
    void silence(Micros at) override;
    // Whether the speaker is quiet at virtual time now and after it.
    bool quiet_at(Micros now) const { return now >= quiet_from_; }

    // The page may play sound from now on: it starts with what sounds at virtual time
    // now, so notes that went by unheard stay unheard.
    void start(double virtual_now);
    // At a waiting point: queues the sound for the time until the next ones, keeping what
    // is heard a little behind the game's clock.
    void follow(double virtual_now);
    // Wall microseconds from now until the queued sound runs low.
    Micros refill_due_in() const;
    // The volume from 0 to 100 (a value outside is taken as the nearest end), for the
    // samples rendered from now on; the level glides there without a click.
    void set_volume(int volume);

  private:
    double lag() const;

    Speaker speaker_;
    int sample_rate_;
    double speed_;
    bool started_ = false;
    Micros quiet_from_ = 0;
    std::vector<float> samples_;
};

}  // namespace kib
