// The speaker on the sound card: an SDL audio device whose callback renders the notes
// of the machine's sound queue, following the game's virtual clock. Its calls come from
// the main thread; the callback runs on SDL's audio thread, both under the device's lock.
#pragma once

#include <SDL.h>

#include <memory>

#include "host/speaker.hpp"
#include "platform/clock.hpp"
#include "platform/sound_queue.hpp"

namespace kib {

class SdlAudio : public SoundSink {
  public:
    // The device, or nothing (after one line on stderr) when there is none to open. The
    // speaker plays at that speed (--speed) and gain (speaker_gain of --volume).
    static std::unique_ptr<SdlAudio> open(double speed, double gain);
    // Opens the device paused; opened() says whether it worked.
    SdlAudio(double speed, double gain);
    ~SdlAudio() override;
    bool opened() const { return device_ != 0; }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void note(Micros start, const Note& note) override;
    void silence(Micros at) override;

    // Starts the sound with the playhead just behind virtual time now.
    void start(Micros now);
    // The virtual time the wall clock has reached now. The callback keeps the playhead
    // just behind the game's clock it reckons from the last of these, steering it
    // smoothly when the device's clock runs fast or slow.
    void follow(double virtual_now);
    // While frozen (paused) the speaker is quiet and its playhead stands; it is steered
    // again from the next follow.
    void set_frozen(bool frozen);
    // The volume from 0 to 100 (a value outside is taken as the nearest end), from the
    // next callback on; the level glides there without a click.
    void set_volume(int volume);

  private:
    static void SDLCALL fill(void* self, Uint8* stream, int length);
    void steer();
    double lag() const;

    SDL_AudioDeviceID device_ = 0;
    double speed_;
    int buffer_samples_ = 0;
    Speaker speaker_;
    // The game's clock at one moment of the wall clock (SDL's counter), from follow.
    bool has_clock_ = false;
    double clock_wall_ = 0;
    double clock_virtual_ = 0;
};

}  // namespace kib
