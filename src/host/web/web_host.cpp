#include "host/web/web_host.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/cursor.hpp"
#include "host/input_policy.hpp"
#include "host/key_map.hpp"
#include "host/pacing.hpp"
#include "host/speaker.hpp"
#include "host/web/png_stored.hpp"
#include "host/web/web_audio.hpp"
#include "host/web/web_input.hpp"
#include "host/web/web_page.hpp"

namespace kib {

namespace {

// Less than this left to wait is not worth a sleep: the game runs on, at most this far
// ahead of the wall clock, and a later waiting point sleeps it off. Browsers wake a page
// from a short timer 4 ms late at best, and each wake-up costs the page's thread.
constexpr Micros shortest_sleep = 16'000;
// A game that has shown nothing new for this long, and plays no sound, waits for the
// player (a menu, a prompt): its clock may then fall this far behind the wall clock
// between wake-ups, and catches up in a moment when it wakes. Input wakes it at once.
constexpr Micros idle_after = 250'000;
constexpr Micros idle_lag = 100'000;
// A headless run gives the browser its turn (and shows the picture) this often.
constexpr Micros headless_turn = 50'000;
constexpr int longest_code = 32;
constexpr int longest_text = 16;
constexpr std::uint32_t opaque = 0xFF000000;

Micros wall_now() {
    return static_cast<Micros>(std::llround(emscripten_get_now() * 1000.0));
}

// One input the page queued.
struct QueuedInput {
    PageInput kind = PageInput::None;
    std::string code;
    std::string text;
    int flags = 0;
};

QueuedInput next_page_input() {
    std::array<char, longest_code> code{};
    std::array<char, longest_text> text{};
    int flags = 0;
    const int kind =
        kib_page_next_input(code.data(), code.size(), text.data(), text.size(), &flags);
    return {static_cast<PageInput>(kind), code.data(), text.data(), flags};
}

// The screen kib.screenshot() shows, while a host runs the game.
const Video* live_video = nullptr;

void keep_screenshot(const Video& video) {
    const std::vector<std::uint8_t> png = screenshot_png(video);
    kib_page_keep_screenshot(png.data(), static_cast<int>(png.size()));
}

std::optional<PadState> read_pad() {
    PadState pad;
    if (kib_page_gamepad(&pad.stick_x, &pad.stick_y, &pad.buttons) == 0) return std::nullopt;
    return pad;
}

}  // namespace

struct WebHost::Impl {
    explicit Impl(const Options& host_options);

    void waiting_point(Machine& machine);
    void headless_waiting_point(Machine& machine);

    // --- time ---
    void set_paused(bool pause);
    void set_volume(int volume, bool by_key);
    void sleep(Micros how_long);
    Micros next_wake(const Machine& machine, Micros now) const;

    // --- the screen ---
    bool picture_changed(const Machine& machine) const {
        return shown_generation != machine.video.generation();
    }
    void present_if_due(const Machine& machine, Micros now);
    void present(const Video& video);
    void build_frame(const Video& video);
    void take_screenshot(const Video& video);

    // --- input ---
    void take_page_input(Machine& machine);
    void key_down(Machine& machine, const QueuedInput& queued);
    void take_controller(Machine& machine);
    void carry_out(const Machine& machine, HostAction action);
    void change_volume(int steps);

    Options options;
    std::unique_ptr<WebAudio> audio;
    Machine* attached = nullptr;

    InputPolicy input;
    std::optional<PadState> pad;  // the controller at the last look

    Pacing pacing;
    Micros drawn_from = 0;  // the virtual time the game went on from at the last waiting point
    std::uint64_t seen_generation = 0;
    Micros changed_at = 0;  // the virtual time the picture last changed
    Micros last_present = 0;
    Micros last_turn = 0;  // headless: the browser's last turn
    std::optional<std::uint64_t> shown_generation;
    std::optional<CursorBox> shown_cursor;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint32_t> frame;
    int screenshots_taken = 0;
};

WebHost::Impl::Impl(const Options& host_options)
    : options(host_options), pacing(host_options.speed) {
    if (options.speed <= 0) options.speed = 1;
    kib_page_picture_shape(options.picture == PictureMode::square ? 0 : 1);
    if (!options.mute && !options.headless)
        audio = WebAudio::open(options.speed, speaker_gain(options.volume));
    kib_page_volume(options.volume, 0);
}

void WebHost::Impl::waiting_point(Machine& machine) {
    if (options.headless) {
        headless_waiting_point(machine);
        return;
    }
    const Micros target = machine.clock.now();
    if (machine.video.generation() != seen_generation) {
        seen_generation = machine.video.generation();
        changed_at = target;
    }
    if (!pacing.started()) {
        // The game has started: from here on its clock keeps to the wall clock.
        pacing.start(wall_now(), target);
    }
    for (;;) {
        take_page_input(machine);
        take_controller(machine);
        const Micros now = wall_now();
        // The picture drawn since the last waiting point shows the game from then on, and
        // is never shown before the wall clock gets there.
        if (pacing.paused() || now >= pacing.due_at(drawn_from)) present_if_due(machine, now);
        if (pacing.paused()) {
            sleep(next_wake(machine, now) - now);
            continue;
        }
        pacing.forgive_stall(now, target);
        const Micros left = pacing.due_at(target) - now;
        if (left < shortest_sleep) break;
        const bool idle = target - changed_at > idle_after && (!audio || audio->quiet_at(target));
        const Micros lag = idle ? idle_lag : 0;
        sleep(std::min(left + lag, next_wake(machine, now) - now));
    }
    drawn_from = target;
    kib_page_clock(static_cast<double>(target) / 1000);
    // The game goes on from its own clock, never before it: notes it queues next start
    // there or later.
    if (audio) audio->follow(std::min(pacing.virtual_at(wall_now()), static_cast<double>(target)));
}

void WebHost::Impl::headless_waiting_point(Machine& machine) {
    const Micros now = wall_now();
    if (now - last_turn < headless_turn) return;
    // No input counts, but the page may still start the game anew.
    for (QueuedInput queued = next_page_input(); queued.kind != PageInput::None;
         queued = next_page_input()) {
        if (queued.kind == PageInput::EndRun) throw RunEnded{};
    }
    if (picture_changed(machine)) present(machine.video);
    kib_page_clock(static_cast<double>(machine.clock.now()) / 1000);
    kib_page_sleep(0);
    last_turn = wall_now();
}

void WebHost::Impl::sleep(Micros how_long) {
    const Micros capped = std::clamp(how_long, shortest_sleep, longest_sleep);
    kib_page_sleep(static_cast<int>(capped / 1000));
}

void WebHost::Impl::set_volume(int volume, bool by_key) {
    options.volume = std::clamp(volume, 0, 100);
    if (audio) audio->set_volume(options.volume);
    kib_page_volume(options.volume, by_key ? 1 : 0);
    if (by_key) kib_page_notice(volume_notice(options.volume, audio != nullptr).c_str());
}

void WebHost::Impl::set_paused(bool pause) {
    if (pause == pacing.paused()) return;
    pacing.set_paused(pause, wall_now());
    kib_page_paused(pause ? 1 : 0);
}

Micros WebHost::Impl::next_wake(const Machine& machine, Micros now) const {
    Micros wake = now + longest_sleep;
    if (picture_changed(machine)) {
        wake = std::min(wake, std::max(last_present + present_interval, pacing.due_at(drawn_from)));
    }
    if (audio && !pacing.paused()) wake = std::min(wake, now + audio->refill_due_in());
    return wake;
}

void WebHost::Impl::present_if_due(const Machine& machine, Micros now) {
    if (!picture_changed(machine) || now - last_present < present_interval) return;
    present(machine.video);
    last_present = now;
}

void WebHost::Impl::present(const Video& video) {
    build_frame(video);
    kib_page_present(reinterpret_cast<const std::uint8_t*>(frame.data()), video.shown_width(),
                     video.shown_height());
    shown_generation = video.generation();

    const std::optional<CursorBox> cursor = cursor_box(video);
    if (cursor != shown_cursor) {
        const CursorBox box = cursor.value_or(CursorBox{});
        kib_page_cursor(cursor ? 1 : 0, box.left, box.top, cursor_cell_size, cursor_rows,
                        video.shown_width(), box.rgb);
        shown_cursor = cursor;
    }
}

// The canvas's pixels, R G B A in memory order. Graphics mode goes straight through the
// four colours shown, as in the window host; text mode is rendered with its glyphs.
void WebHost::Impl::build_frame(const Video& video) {
    const auto canvas_pixel = [](std::uint32_t rgb) {
        return opaque | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    };
    frame.resize(static_cast<std::size_t>(video.shown_width()) * video.shown_height());
    if (video.mode() == ScreenMode::Graphics) {
        const int background = video.background_held_black() ? 0 : video.background_colour();
        const std::array<std::uint32_t, 4> palette{
            canvas_pixel(background_rgb(background)), canvas_pixel(foreground_rgb(1)),
            canvas_pixel(foreground_rgb(2)), canvas_pixel(foreground_rgb(3))};
        const auto& pixels = video.pixels();
        std::transform(pixels.begin(), pixels.end(), frame.begin(),
                       [&](std::uint8_t colour) { return palette[colour & 3]; });
        return;
    }
    video.render_rgb(rgb);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = canvas_pixel(std::uint32_t{rgb[3 * i]} << 16 |
                                std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2]);
    }
}

void WebHost::Impl::take_screenshot(const Video& video) {
    char name[24];
    std::snprintf(name, sizeof name, "kib-%04d.png", ++screenshots_taken);
    const std::vector<std::uint8_t> png = screenshot_png(video);
    kib_page_download(name, png.data(), static_cast<int>(png.size()), "image/png");
    kib_page_notice((std::string("Screenshot saved: ") + name).c_str());
}

void WebHost::Impl::take_page_input(Machine& machine) {
    for (QueuedInput queued = next_page_input(); queued.kind != PageInput::None;
         queued = next_page_input()) {
        switch (queued.kind) {
            case PageInput::Key:
                key_down(machine, queued);
                break;
            case PageInput::KeyUp:
                input.key_up(host_key_from_code(queued.code));
                break;
            case PageInput::FocusLost:
                carry_out(machine, input.focus_lost());
                break;
            case PageInput::Click:
                carry_out(machine, input.picture_pressed());
                break;
            case PageInput::EndRun:
                throw RunEnded{};
            case PageInput::Volume:
                set_volume(queued.flags, false);
                break;
            case PageInput::AudioStarted:
                if (audio) {
                    audio->start(std::min(pacing.virtual_at(wall_now()),
                                          static_cast<double>(machine.clock.now())));
                }
                break;
            case PageInput::None:
                break;
        }
    }
}

void WebHost::Impl::key_down(Machine& machine, const QueuedInput& queued) {
    const KeyDown down{host_key_from_code(queued.code), (queued.flags & key_flags::repeat) != 0,
                       (queued.flags & key_flags::alt) != 0,
                       (queued.flags & key_flags::num_lock) != 0};
    carry_out(machine, input.key_down(machine, down));
    input.text_typed(machine, queued.text);
}

// The controller's changes since the last look, as events: attached or detached, the
// buttons pressed and let go, the stick; then joystick A from it or from the keys.
void WebHost::Impl::take_controller(Machine& machine) {
    const std::optional<PadState> now = read_pad();
    if (now.has_value() != pad.has_value()) {
        if (now) {
            input.controller_attached();
        } else {
            input.controller_detached();
        }
    }
    const std::uint32_t before = pad ? pad->buttons : 0;
    const std::uint32_t held = now ? now->buttons : 0;
    pad = now;
    for (int button = 0; (before | held) >> button != 0; ++button) {
        const bool was = (before >> button & 1U) != 0;
        const bool is = (held >> button & 1U) != 0;
        if (is && !was) carry_out(machine, input.button_down(machine, pad_button_at(button)));
        if (was && !is) input.button_up(pad_button_at(button));
    }
    if (now) {
        input.axis_moved(PadAxis::LeftX, pad_axis_value(now->stick_x));
        input.axis_moved(PadAxis::LeftY, pad_axis_value(now->stick_y));
    }
    input.take_stick(machine);
}

void WebHost::Impl::carry_out(const Machine& machine, HostAction action) {
    switch (action) {
        case HostAction::ToggleFullScreen:
            kib_page_toggle_full_screen();
            break;
        case HostAction::Screenshot:
            take_screenshot(machine.video);
            break;
        case HostAction::Pause:
            set_paused(true);
            break;
        case HostAction::Resume:
            set_paused(false);
            break;
        case HostAction::VolumeDown:
            change_volume(-1);
            break;
        case HostAction::VolumeUp:
            change_volume(+1);
            break;
        case HostAction::HostMenu:  // the page has no menu of its own yet
        case HostAction::None:
            break;
    }
}

void WebHost::Impl::change_volume(int steps) {
    set_volume(volume_step(options.volume, steps), true);
}

WebHost::WebHost(const Options& options) : impl_(std::make_unique<Impl>(options)) {}

WebHost::~WebHost() {
    live_video = nullptr;
    if (Machine* machine = impl_->attached) {
        if (impl_->audio) machine->sound_queue.set_sink(nullptr);
        if (impl_->picture_changed(*machine)) impl_->present(machine->video);
        keep_screenshot(machine->video);
        kib_page_clock(static_cast<double>(machine->clock.now()) / 1000);
    }
}

void WebHost::attach(Machine& machine) {
    impl_->attached = &machine;
    live_video = &machine.video;
    if (impl_->audio) machine.sound_queue.set_sink(impl_->audio.get());
}

void WebHost::waiting_point(Machine& machine, CheckPoint) {
    impl_->waiting_point(machine);
}

void WebHost::set_input_enabled(bool enabled) {
    impl_->input.set_input_enabled(enabled);
}

void WebHost::set_input_listener(InputListener* listener) {
    impl_->input.set_input_listener(listener);
}

void WebHost::screen_shown(const std::string& screen) {
    impl_->input.screen_shown(screen);
}

}  // namespace kib

// kib.screenshot(): the PNG F12 would save now, kept by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void kib_take_screenshot() {
    if (kib::live_video != nullptr) kib::keep_screenshot(*kib::live_video);
}
