// The SDL audio device: its callback renders the speaker, whose playhead is steered to
// follow the game's virtual clock a little behind it.
#include "host/sdl/sdl_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "host/messages.hpp"
#include "host/sdl/quiet_stderr.hpp"

namespace kib {

namespace {

constexpr int sample_rate = 48000;
constexpr Uint16 buffer_samples = 512;  // about 11 ms a callback
// How far behind the game's clock the playhead runs, beyond one buffer: notes are
// queued by the game a little after their time, never before it.
constexpr double safety_us = 20'000;
// Beyond this the playhead jumps instead of catching up (after a stall).
constexpr double resync_us = 100'000;
// How hard the playhead is steered: a 10 ms error changes its rate by 0.1 %.
constexpr double steering_per_us = 1e-7;
constexpr double steering_limit = 0.005;

// Holds the audio callback off while the main thread changes the speaker.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(double speed, double gain) {
    std::string reason;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) reason = SDL_GetError();
    }
    if (reason.empty()) {
        auto audio = std::make_unique<SdlAudio>(speed, gain);
        if (audio->opened()) return audio;
        reason = SDL_GetError();
    }
    std::fprintf(stderr, "kib: no sound device (%s); playing silent\n", one_line(reason).c_str());
    return nullptr;
}

SdlAudio::SdlAudio(double speed, double gain) : speed_(speed), speaker_(sample_rate) {
    speaker_.set_speed(speed);
    speaker_.set_gain(gain);
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = buffer_samples;
    wanted.callback = &SdlAudio::fill;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    QuietStderr quiet;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ != 0) buffer_samples_ = got.samples;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SDLCALL SdlAudio::fill(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->speaker_.render(std::span<float>(reinterpret_cast<float*>(stream),
                                            static_cast<std::size_t>(length) / sizeof(float)));
}

void SdlAudio::note(Micros start, const Note& note) {
    DeviceLock lock(device_);
    speaker_.note(start, note);
}

void SdlAudio::silence(Micros at) {
    DeviceLock lock(device_);
    speaker_.silence(at);
}

double SdlAudio::lag() const {
    return (buffer_samples_ * 1e6 / sample_rate + safety_us) * speed_;
}

void SdlAudio::start(Micros now) {
    {
        DeviceLock lock(device_);
        speaker_.set_playhead(static_cast<double>(now) - lag());
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::follow(double virtual_now) {
    const double target = virtual_now - lag();
    DeviceLock lock(device_);
    const double error = (speaker_.playhead() - target) / speed_;  // in wall microseconds
    if (std::abs(error) > resync_us) {
        speaker_.set_playhead(target);
        speaker_.set_trim(1);
        return;
    }
    speaker_.set_trim(1 - std::clamp(error * steering_per_us, -steering_limit, steering_limit));
}

void SdlAudio::set_frozen(bool frozen) {
    DeviceLock lock(device_);
    speaker_.set_frozen(frozen);
}

void SdlAudio::set_volume(int volume) {
    SDL_LockAudioDevice(device_);
    speaker_.set_gain(speaker_gain(volume));
    SDL_UnlockAudioDevice(device_);
}

}  // namespace kib
