// The page's speaker: samples rendered at the waiting points and queued in the page's
// audio, the playhead steered by how much is queued ahead of what is heard.
#include "host/web/web_audio.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "host/web/web_page.hpp"

namespace kib {

namespace {

// How much sound is queued ahead of the device after each waiting point. The waiting
// points of room play come every 33 ms, and the browser's timers run late now and then.
constexpr double lead_us = 80'000;
// A note is queued by the game at its own time, never before; what is heard stays this
// far behind the game's clock besides the lead.
constexpr double safety_us = 10'000;
// Less than this missing is left for the next waiting point.
constexpr double smallest_refill_us = 20'000;
// After the last note the speaker's filters ring out this long.
constexpr double ring_out_us = 20'000;
constexpr double micros_per_second = 1e6;
// With nothing to queue, the next look comes this much later.
constexpr Micros idle_look_us = 100'000;

}  // namespace

std::unique_ptr<WebAudio> WebAudio::open(double speed, double gain) {
    const int rate = kib_page_audio_open();
    if (rate <= 0) return nullptr;
    return std::make_unique<WebAudio>(rate, speed, gain);
}

WebAudio::WebAudio(int sample_rate, double speed, double gain)
    : speaker_(sample_rate, gain), sample_rate_(sample_rate), speed_(speed) {
    speaker_.set_speed(speed);
}

void WebAudio::note(Micros start, const Note& note) {
    speaker_.note(start, note);
    // One voice: a note ends whatever would still sound then.
    quiet_from_ = note.frequency > 0 ? start + note.sound : std::min(quiet_from_, start);
}

void WebAudio::silence(Micros at) {
    speaker_.silence(at);
    quiet_from_ = std::min(quiet_from_, at + SoundQueue::cut_note_rings_on_us);
}

double WebAudio::lag() const {
    return (lead_us + safety_us) * speed_;
}

void WebAudio::start(double virtual_now) {
    started_ = true;
    speaker_.set_playhead(virtual_now - lag());
    // The steering starts afresh from here: what was rendered unheard counts for nothing.
    speaker_.follow(virtual_now - lag());
}

void WebAudio::follow(double virtual_now) {
    const double heard_target = virtual_now - lag();
    if (!started_) {
        // Nothing is heard yet: the playhead keeps to the clock, and one sample rendered
        // there lets the speaker forget the notes that have gone by.
        std::array<float, 1> unheard{};
        speaker_.set_playhead(heard_target);
        speaker_.render(unheard);
        return;
    }
    const double ahead_s = kib_page_audio_ahead();
    if (ahead_s < 0) return;  // the page's audio stands still (paused)
    const double ahead_us = ahead_s * micros_per_second;
    // Where the playhead should be: the sample heard now at heard_target, and what is
    // queued ahead of it after that.
    const double target = heard_target + ahead_us * speed_;
    speaker_.follow(target);
    if (quiet_at(static_cast<Micros>(speaker_.playhead() - ring_out_us * speed_))) {
        // Nothing more to hear: the page's queue runs dry and the playhead keeps to the
        // clock, until the game plays a note again.
        speaker_.set_playhead(target);
        return;
    }
    const double missing_us = lead_us - ahead_us;
    if (missing_us < smallest_refill_us) return;
    samples_.resize(static_cast<std::size_t>(missing_us * sample_rate_ / micros_per_second));
    speaker_.render(samples_);
    kib_page_audio_play(samples_.data(), static_cast<int>(samples_.size()));
}

Micros WebAudio::refill_due_in() const {
    if (!started_ || quiet_at(static_cast<Micros>(speaker_.playhead()))) {
        return idle_look_us;
    }
    const double ahead_s = kib_page_audio_ahead();
    if (ahead_s < 0) return idle_look_us;
    return std::max<Micros>(0, static_cast<Micros>(ahead_s * micros_per_second - lead_us / 2));
}

void WebAudio::set_volume(int volume) {
    speaker_.set_gain(speaker_gain(volume));
}

}  // namespace kib
