// The SDL host's waiting point: pacing virtual time on the wall clock, events, keys and
// the game controller, pause, screenshots and presenting the screen.
#include "host/sdl/sdl_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/key_map.hpp"
#include "host/pacing.hpp"
#include "host/png.hpp"
#include "host/sdl/quiet_stderr.hpp"
#include "host/sdl/sdl_audio.hpp"
#include "host/sdl/sdl_display.hpp"
#include "host/sdl/timing_log.hpp"
#include "platform/fault.hpp"

namespace kib {

namespace {

// Changes to the screen are shown at most this often (a 60 Hz monitor's frame).
constexpr Micros present_interval = 16'667;
// The text cursor is shown for this long, then hidden for as long.
constexpr Micros cursor_blink = 267'000;
// Less than this left to wait is not worth a sleep; the next waiting point makes it up.
constexpr Micros shortest_sleep = 1'000;
// However long the wait, the host looks round this often.
constexpr Micros longest_sleep = 250'000;
constexpr int highest_screenshot = 9999;

Micros wall_now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whether SDL_VIDEODRIVER (a comma-separated list) names this driver.
bool video_driver_asked_for(std::string_view driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked == nullptr) return false;
    std::string_view list = asked;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string item(list.substr(0, comma));
        if (SDL_strcasecmp(item.c_str(), std::string(driver).c_str()) == 0) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// SDL itself, started with its video: from here to SDL_Quit.
class SdlLibrary {
  public:
    SdlLibrary() {
        // The software path: we scale into the window surface ourselves, which costs a
        // fraction of going through an OpenGL renderer emulated on the CPU. The
        // environment may still ask for another.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int started = 0;
        {
            QuietStderr quiet;
            started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (started != 0) throw HostError(std::string("no display: ") + SDL_GetError());
        // With no window system SDL quietly falls back to drivers that show nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver != nullptr ? driver : "";
        if ((name == "offscreen" || name == "dummy") && !video_driver_asked_for(name)) {
            SDL_Quit();
            throw HostError("no display: no window system to open a window on (is DISPLAY set?)");
        }
    }
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

struct ControllerReading {
    float x = Joystick::rest;
    float y = Joystick::rest;
    bool trigger = false;
    bool operator==(const ControllerReading&) const = default;
};

// The first game controller plugged in, taken as joystick A.
class Controller {
  public:
    Controller() : available_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) { open_any(); }

    void added(int device_index) {
        if (!pad_) open(device_index);
    }
    void removed(SDL_JoystickID id) {
        if (!pad_ || id != id_) return;
        pad_.reset();
        open_any();
    }

    std::optional<ControllerReading> reading() const {
        if (!pad_) return std::nullopt;
        SDL_GameController* pad = pad_.get();
        const auto held = [pad](SDL_GameControllerButton button) {
            return SDL_GameControllerGetButton(pad, button) != 0;
        };
        return ControllerReading{
            stick_reading(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                          held(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                          held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)),
            stick_reading(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY),
                          held(SDL_CONTROLLER_BUTTON_DPAD_UP),
                          held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)),
            held(SDL_CONTROLLER_BUTTON_A)};
    }

  private:
    struct PadDeleter {
        void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
    };

    void open(int device_index) {
        if (!available_ || !SDL_IsGameController(device_index)) return;
        pad_.reset(SDL_GameControllerOpen(device_index));
        if (pad_) id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_.get()));
    }
    void open_any() {
        if (!available_) return;
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) open(i);
    }

    bool available_;
    std::unique_ptr<SDL_GameController, PadDeleter> pad_;
    SDL_JoystickID id_ = -1;
};

HostKey host_key(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return HostKey::Left;
        case SDL_SCANCODE_RIGHT:
            return HostKey::Right;
        case SDL_SCANCODE_UP:
            return HostKey::Up;
        case SDL_SCANCODE_DOWN:
            return HostKey::Down;
        case SDL_SCANCODE_END:
            return HostKey::End;
        case SDL_SCANCODE_PAGEDOWN:
            return HostKey::PageDown;
        case SDL_SCANCODE_SPACE:
            return HostKey::Space;
        case SDL_SCANCODE_ESCAPE:
            return HostKey::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
            return HostKey::Enter;
        case SDL_SCANCODE_BACKSPACE:
            return HostKey::Backspace;
        case SDL_SCANCODE_KP_1:
            return HostKey::Keypad1;
        case SDL_SCANCODE_KP_2:
            return HostKey::Keypad2;
        case SDL_SCANCODE_KP_3:
            return HostKey::Keypad3;
        case SDL_SCANCODE_KP_4:
            return HostKey::Keypad4;
        case SDL_SCANCODE_KP_6:
            return HostKey::Keypad6;
        case SDL_SCANCODE_KP_8:
            return HostKey::Keypad8;
        case SDL_SCANCODE_KP_ENTER:
            return HostKey::KeypadEnter;
        case SDL_SCANCODE_F11:
            return HostKey::F11;
        case SDL_SCANCODE_F12:
            return HostKey::F12;
        case SDL_SCANCODE_PAUSE:
            return HostKey::Pause;
        default:
            return HostKey::Other;
    }
}

bool is_modifier(SDL_Scancode code) {
    return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI;
}

// The first kib-NNNN.png not yet in the current folder.
std::optional<std::filesystem::path> free_screenshot_name() {
    for (int n = 1; n <= highest_screenshot; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "kib-%04d.png", n);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error) return std::filesystem::path(name);
    }
    return std::nullopt;
}

}  // namespace

struct SdlHost::Impl {
    explicit Impl(const SdlHostOptions& host_options);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void waiting_point(Machine& machine);

    // --- time ---
    void set_paused(bool pause);
    void sleep(Machine& machine, Micros how_long);

    // --- the screen ---
    ShownFrame frame_to_show(const Machine& machine, Micros now) const;
    void present_if_due(const Machine& machine, Micros now);
    Micros next_wake(const Machine& machine, Micros now) const;
    void take_screenshot(const Video& video) const;

    // --- input ---
    void pump(Machine& machine);
    void handle(Machine& machine, const SDL_Event& event);
    void key_down(Machine& machine, const SDL_KeyboardEvent& event);
    void text_typed(Machine& machine, const char* text);
    void take_key(Machine& machine, const std::string& key);
    void take_controller(Machine& machine);
    void tell(const Machine& machine, const InputEvent& event) {
        if (listener) listener->input(machine.clock.now(), event);
    }

    SdlHostOptions options;
    SdlLibrary library;
    SdlDisplay display;
    Controller controller;
    std::unique_ptr<SdlAudio> audio;
    Machine* attached = nullptr;

    InputListener* listener = nullptr;
    bool input_enabled = true;
    bool swallow_text = false;  // the key that ended a pause types nothing
    std::optional<ControllerReading> applied;

    Pacing pacing;
    Micros started = wall_now();
    Micros last_present = 0;
    TimingLog timing;
};

SdlHost::Impl::Impl(const SdlHostOptions& host_options)
    : options(host_options), display(host_options), pacing(host_options.speed) {
    if (options.speed <= 0) options.speed = 1;
    if (!options.mute) audio = SdlAudio::open(options.speed, speaker_gain(options.volume));
    SDL_StartTextInput();
}

SdlHost::Impl::~Impl() {
    if (attached && audio) attached->sound_queue.set_sink(nullptr);
}

void SdlHost::Impl::waiting_point(Machine& machine) {
    const Micros target = machine.clock.now();
    if (!pacing.started()) {
        // The game has started: from here on its clock keeps to the wall clock, and the
        // sound follows.
        pacing.start(wall_now(), target);
        if (audio) audio->start(target);
    }
    for (;;) {
        pump(machine);
        take_controller(machine);
        timing.keys_left_in_buffer(machine.keyboard.size());
        const Micros now = wall_now();
        present_if_due(machine, now);
        if (pacing.paused()) {
            sleep(machine, next_wake(machine, now) - now);
            continue;
        }
        pacing.forgive_stall(now, target);
        const Micros left = pacing.due_at(target) - now;
        if (left < shortest_sleep) break;
        sleep(machine, std::min(left, next_wake(machine, now) - now));
    }
    if (audio) audio->follow(pacing.virtual_at(wall_now()));
}

void SdlHost::Impl::sleep(Machine& machine, Micros how_long) {
    const Micros capped = std::clamp(how_long, shortest_sleep, longest_sleep);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(capped / 1000)) != 0) handle(machine, event);
}

void SdlHost::Impl::set_paused(bool pause) {
    if (pause == pacing.paused()) return;
    pacing.set_paused(pause, wall_now());
    display.set_paused_title(pause);
    if (audio) audio->set_frozen(pause);
}

ShownFrame SdlHost::Impl::frame_to_show(const Machine& machine, Micros now) const {
    const bool blink_on = ((now - started) / cursor_blink) % 2 == 0;
    return {machine.video.generation(), machine.video.cursor_visible() && blink_on,
            machine.video.background_held_black()};
}

void SdlHost::Impl::present_if_due(const Machine& machine, Micros now) {
    const ShownFrame frame = frame_to_show(machine, now);
    if (!display.needs_present(frame, now) || now - last_present < present_interval) return;
    display.present(machine.video, frame, now);
    last_present = now;
    timing.presented(wall_now());
}

Micros SdlHost::Impl::next_wake(const Machine& machine, Micros now) const {
    Micros wake = now + longest_sleep;
    if (display.needs_present(frame_to_show(machine, now), now)) {
        wake = std::min(wake, last_present + present_interval);
    }
    // A notice to show or to take away.
    if (const std::optional<Micros> deadline = display.next_deadline(now)) {
        wake = std::min(wake, std::max(*deadline, last_present + present_interval));
    }
    if (machine.video.cursor_visible()) {
        const Micros into = (now - started) % cursor_blink;
        wake = std::min(wake, now + cursor_blink - into);
    }
    return wake;
}

void SdlHost::Impl::take_screenshot(const Video& video) const {
    const auto path = free_screenshot_name();
    if (!path) {
        std::fprintf(stderr, "kib: no screenshot: kib-0001.png to kib-%04d.png all exist\n",
                     highest_screenshot);
        return;
    }
    try {
        write_png(*path, video);
    } catch (const FileError& e) {
        // A screenshot that cannot be written is no reason to end the game.
        std::fprintf(stderr, "kib: %s\n", e.what());
    }
}

void SdlHost::Impl::pump(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(machine, event);
}

void SdlHost::Impl::handle(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw RunEnded{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{};
            // The window's size and full screen are to be remembered in the settings
            // file's [window] table here (write_settings in host/settings.hpp), and on
            // SIGTERM; the window does not do that yet.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                display.output_changed();
            }
            break;
        case SDL_KEYDOWN:
            key_down(machine, event.key);
            break;
        case SDL_TEXTINPUT:
            text_typed(machine, event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            controller.added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controller.removed(event.cdevice.which);
            break;
        default:
            break;
    }
}

void SdlHost::Impl::key_down(Machine& machine, const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    swallow_text = false;
    const KeyPress press{host_key(key.scancode), (key.mod & KMOD_ALT) != 0,
                         (key.mod & KMOD_NUM) != 0};
    const KeyAction action = map_key_press(press);
    // Held down, the game's keys repeat into the buffer; the host's own act once.
    const bool once = event.repeat == 0;
    switch (action.kind) {
        case KeyAction::Kind::ToggleFullScreen:
            if (once) display.toggle_full_screen();
            return;
        case KeyAction::Kind::Screenshot:
            if (once) take_screenshot(machine.video);
            return;
        case KeyAction::Kind::TogglePause:
            if (once) set_paused(!pacing.paused());
            return;
        case KeyAction::Kind::GameKey:
        case KeyAction::Kind::None:
            break;
    }
    if (pacing.paused()) {
        // As on the PC, the next key ends a pause and is not typed.
        if (once && !is_modifier(key.scancode)) {
            set_paused(false);
            swallow_text = true;
        }
        return;
    }
    if (action.kind == KeyAction::Kind::GameKey) take_key(machine, action.key);
}

void SdlHost::Impl::text_typed(Machine& machine, const char* text) {
    if (swallow_text || pacing.paused()) {
        swallow_text = false;
        return;
    }
    for (const std::string& key : keys_from_text(text)) take_key(machine, key);
}

void SdlHost::Impl::take_key(Machine& machine, const std::string& key) {
    if (!input_enabled) return;
    // A key that finds the buffer full is lost, in a recording's playback too.
    if (machine.keyboard.push(key)) timing.key_arrived(wall_now());
    tell(machine, {InputEvent::Kind::Key, key, 0, 0, false});
}

void SdlHost::Impl::take_controller(Machine& machine) {
    if (!input_enabled) return;
    std::optional<ControllerReading> reading = controller.reading();
    if (!reading) {
        if (!applied) return;           // no controller: the readings stay as they are
        reading = ControllerReading{};  // unplugged: back to rest
    }
    if (applied && *applied == *reading) return;
    if (!applied || applied->x != reading->x || applied->y != reading->y) {
        machine.joystick.set_position(reading->x, reading->y);
        tell(machine, {InputEvent::Kind::Stick, {}, reading->x, reading->y, false});
    }
    if (!applied || applied->trigger != reading->trigger) {
        machine.joystick.set_trigger(reading->trigger);
        tell(machine, {InputEvent::Kind::Button, {}, 0, 0, reading->trigger});
    }
    applied = reading;
}

SdlHost::SdlHost(const SdlHostOptions& options) : impl_(std::make_unique<Impl>(options)) {}

SdlHost::~SdlHost() = default;

void SdlHost::attach(Machine& machine) {
    impl_->attached = &machine;
    if (impl_->audio) machine.sound_queue.set_sink(impl_->audio.get());
}

void SdlHost::waiting_point(Machine& machine) {
    impl_->waiting_point(machine);
}

void SdlHost::set_input_enabled(bool enabled) {
    // The player takes over from a script: the controller's position counts at once.
    if (enabled && !impl_->input_enabled) impl_->applied.reset();
    impl_->input_enabled = enabled;
}

void SdlHost::set_input_listener(InputListener* listener) {
    impl_->listener = listener;
}

}  // namespace kib
