#include "host/web/web_audio.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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
// Beyond this the playhead jumps instead of catching up (after a stall).
constexpr double resync_us = 100'000;
// How hard the playhead is steered: a 10 ms error changes its rate by 0.1 %.
constexpr double steering_per_us = 1e-7;
constexpr double steering_limit = 0.005;
constexpr double micros_per_second = 1e6;

}  // namespace

std::unique_ptr<WebAudio> WebAudio::open(double speed, double gain) {
    const int rate = kib_page_audio_open();
    if (rate <= 0) return nullptr;
    return std::make_unique<WebAudio>(rate, speed, gain);
}

WebAudio::WebAudio(int sample_rate, double speed, double gain)
    : speaker_(sample_rate), sample_rate_(sample_rate), speed_(speed) {
    speaker_.set_speed(speed);
    speaker_.set_gain(gain);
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
    speaker_.set_trim(1);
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
    // The virtual time of the sample the player hears now, and how far that is (in wall
    // microseconds) from where it should be.
    const double heard = speaker_.playhead() - ahead_us * speed_;
    const double error = (heard - heard_target) / speed_;
    if (std::abs(error) > resync_us) {
        speaker_.set_playhead(heard_target + ahead_us * speed_);
        speaker_.set_trim(1);
    } else {
        speaker_.set_trim(1 - std::clamp(error * steering_per_us, -steering_limit, steering_limit));
    }
    if (quiet_at(static_cast<Micros>(speaker_.playhead() - ring_out_us * speed_))) {
        // Nothing more to hear: the page's queue runs dry and the playhead keeps to the
        // clock, until the game plays a note again.
        speaker_.set_playhead(heard_target + ahead_us * speed_);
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
        return static_cast<Micros>(resync_us);
    }
    const double ahead_s = kib_page_audio_ahead();
    if (ahead_s < 0) return static_cast<Micros>(resync_us);
    return std::max<Micros>(0, static_cast<Micros>(ahead_s * micros_per_second - lead_us / 2));
}

}  // namespace kib
