// The machine's services: tones and tunes through the sound queue, key polls, counted
// pauses and main ticks, each waiting point advancing the clock and calling the host.
#include "platform/machine.hpp"

#include <string>
#include <utility>

#include "platform/fault.hpp"

namespace kib {

namespace {

constexpr float lowest_frequency = 37;
constexpr float highest_frequency = 32767;
constexpr float longest_tone_ticks = 65535;

// DEPARTURE(machine-faults): a tone outside 37-32767 Hz or 0-65535 ticks is a MachineFault
// (one line, exit 1), not undefined behaviour. The message is made apart from the test: a
// footstep's tone is checked every third tick.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_tone(float frequency, float duration_ticks) {
    throw MachineFault("play_tone(" + std::to_string(frequency) + ", " +
                       std::to_string(duration_ticks) + "): outside 37-32767 Hz, 0-65535 ticks");
}

void check_tone(float frequency, float duration_ticks) {
    if (!(frequency >= lowest_frequency && frequency <= highest_frequency) ||
        !(duration_ticks >= 0 && duration_ticks <= longest_tone_ticks)) {
        refuse_tone(frequency, duration_ticks);
    }
}

}  // namespace

void Machine::check(CheckPoint where) {
    if (host_ != nullptr) host_->check(*this, where);
}

void Machine::wait(Micros d, CheckPoint where) {
    clock.advance(d);
    check(where);
}

void Machine::pause(int iterations) {
    for (int i = 0; i < iterations; ++i) wait(timing::pause_iteration_us, CheckPoint::Pause);
}

void Machine::begin_tick() {
    ++ticks_started_;
    check(CheckPoint::TickStart);
}

// The trace line is written at the time the tick started its wait, before its length
// is added.
void Machine::end_tick(TickEnd how) {
    if (host_ != nullptr) host_->tick_ended(*this);
    if (how == TickEnd::TimePasses) wait(timing::main_tick_us, CheckPoint::TickEnd);
}

std::string Machine::poll_key() {
    check(CheckPoint::BeforePoll);
    std::string key = keyboard.poll();
    if (key.empty()) {
        if (host_ != nullptr) host_->empty_poll(*this);
        if (!in_play_) wait(timing::empty_poll_us, CheckPoint::EmptyPoll);
    }
    return key;
}

void Machine::play_tone(float frequency, float duration_ticks) {
    check_tone(frequency, duration_ticks);
    if (duration_ticks < silencing_duration_ticks) {
        sound_queue.silence(clock.now());
        return;
    }
    queue_note({frequency, tone_duration(duration_ticks), 0}, music.background);
}

// The whole string is read before anything sounds, so its last mode command decides
// whether the caller waits for it.
void Machine::play_music_string(std::string_view commands) {
    std::vector<Note> notes = music.play(commands);
    for (const Note& note : notes) queue_note(note, music.background);
}

void Machine::queue_note(const Note& note, bool background) {
    while (sound_queue.full(clock.now())) {
        wait(sound_queue.head_end(clock.now()) - clock.now(), CheckPoint::SoundQueueFull);
    }
    sound_queue.push(clock.now(), note);
    if (!background) {
        wait(sound_queue.last_end(clock.now()) - clock.now(), CheckPoint::ForegroundSound);
    }
}

void Machine::report_screen(ScreenChange change) {
    screen_ = std::move(change);
    if (host_ != nullptr) host_->screen_changed(*this, screen_);
}

void Machine::report_trouble(const std::string& what) {
    if (host_ != nullptr) host_->trouble(*this, what);
}

void Machine::save_shared(const std::function<void()>& save) {
    if (host_ != nullptr) {
        host_->shared_save(*this, save);
    } else {
        save();
    }
}

}  // namespace kib
