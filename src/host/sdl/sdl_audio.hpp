// The speaker on the sound card: an SDL audio device whose callback renders the notes
// of the machine's sound queue, following the game's virtual clock.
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
    // Keeps the playhead just behind the virtual time the wall clock has reached.
    void follow(double virtual_now);
    void set_frozen(bool frozen);
    // 0 to 100, while it plays.
    void set_volume(int volume);

  private:
    static void SDLCALL fill(void* self, Uint8* stream, int length);
    double lag() const;

    SDL_AudioDeviceID device_ = 0;
    double speed_;
    int buffer_samples_ = 0;
    Speaker speaker_;
};

}  // namespace kib
