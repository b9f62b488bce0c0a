// The SDL audio device: its callback renders the speaker, whose playhead is steered to
// follow the game's virtual clock a little behind it, measured at each callback.
#include "host/sdl/sdl_audio.hpp"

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

// SDL's high-resolution counter in microseconds, read on either thread.
double counter_us() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1e6 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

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
    print_line(stderr, "kib: no sound device (" + one_line(reason) + "); playing silent");
    return nullptr;
}

SdlAudio::SdlAudio(double speed, double gain) : speed_(speed), speaker_(sample_rate, gain) {
    speaker_.set_speed(speed);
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
    audio->steer();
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
        has_clock_ = true;
        clock_wall_ = counter_us();
        clock_virtual_ = static_cast<double>(now);
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::follow(double virtual_now) {
    const double wall = counter_us();
    DeviceLock lock(device_);
    has_clock_ = true;
    clock_wall_ = wall;
    clock_virtual_ = virtual_now;
}

// In the callback, with the device locked: the game's clock now, reckoned on from the
// last follow at the game's speed, and the playhead steered to run just behind it.
void SdlAudio::steer() {
    if (!has_clock_) return;
    const double virtual_now = clock_virtual_ + (counter_us() - clock_wall_) * speed_;
    speaker_.follow(virtual_now - lag());
}

void SdlAudio::set_frozen(bool frozen) {
    DeviceLock lock(device_);
    speaker_.set_frozen(frozen);
    // The game's clock stands while paused: the last follow no longer tells it.
    has_clock_ = false;
}

void SdlAudio::set_volume(int volume) {
    DeviceLock lock(device_);
    speaker_.set_gain(speaker_gain(volume));
}

}  // namespace kib
