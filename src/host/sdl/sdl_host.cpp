// The SDL host's waiting point: pacing virtual time on the wall clock, events, keys and
// the game controller, pause, the host menu, screenshots and presenting the screen.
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
#include <thread>
#include <utility>
#include <vector>

#include "host/controller_mappings.hpp"
#include "host/controller_watch.hpp"
#include "host/host_menu.hpp"
#include "host/input_policy.hpp"
#include "host/key_map.hpp"
#include "host/messages.hpp"
#include "host/pacing.hpp"
#include "host/png.hpp"
#include "host/screenshot_names.hpp"
#include "host/sdl/quiet_stderr.hpp"
#include "host/sdl/sdl_audio.hpp"
#include "host/sdl/sdl_display.hpp"
#include "host/sdl/timing_log.hpp"
#include "host/sdl/window_icon.hpp"
#include "host/stop_signals.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

// The text cursor is shown for this long, then hidden for as long.
constexpr Micros cursor_blink = 267'000;
// A window's new size is remembered once it has stayed so this long (a drag resizes it
// many times).
constexpr Micros window_settles = 500'000;
// The notice that stays up while the game is paused.
constexpr std::string_view paused_notice = "Paused: press a key";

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

// The first game controller plugged in, taken as joystick A. SDL's controller support is
// started only once a controller may be there (see ControllerWatch): until then it would
// cost the window host a good part of its memory for nothing.
class Controller {
  public:
    // Starts SDL's controller support, with mappings for controllers SDL does not know
    // (the text of a file in its database's format), and takes the first controller
    // attached. Returns false when SDL refused the mappings.
    bool start(const std::optional<std::string>& mappings) {
        started_ = true;
        available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        bool taken = true;
        // An empty file maps nothing (and SDL takes no memory of no bytes).
        if (available_ && mappings && !mappings->empty()) {
            SDL_RWops* text =
                SDL_RWFromConstMem(mappings->data(), static_cast<int>(mappings->size()));
            taken = SDL_GameControllerAddMappingsFromRW(text, 1) >= 0;
        }
        open_any();
        return taken;
    }
    bool started() const { return started_; }

    // Whether the device became the controller.
    bool added(int device_index) {
        if (pad_) return false;
        open(device_index);
        return pad_ != nullptr;
    }
    // Whether it was the controller.
    bool removed(SDL_JoystickID id) {
        if (!pad_ || id != id_) return false;
        pad_.reset();
        open_any();
        return true;
    }
    bool attached() const { return pad_ != nullptr; }
    bool is(SDL_JoystickID id) const { return pad_ && id == id_; }
    std::string name() const {
        const char* name = pad_ ? SDL_GameControllerName(pad_.get()) : nullptr;
        return name != nullptr ? name : "a controller";
    }

    // The left stick where it is now, across and down.
    std::pair<int, int> left_stick() const {
        SDL_GameController* pad = pad_.get();
        return {SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)};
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

    bool started_ = false;
    bool available_ = false;
    std::unique_ptr<SDL_GameController, PadDeleter> pad_;
    SDL_JoystickID id_ = -1;
};

PadButton pad_button(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DPadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        default:
            return PadButton::Other;
    }
}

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
        case SDL_SCANCODE_DELETE:
            return HostKey::Delete;
        case SDL_SCANCODE_F1:
            return HostKey::F1;
        case SDL_SCANCODE_F11:
            return HostKey::F11;
        case SDL_SCANCODE_F12:
            return HostKey::F12;
        case SDL_SCANCODE_PAUSE:
            return HostKey::Pause;
        case SDL_SCANCODE_F9:
        case SDL_SCANCODE_VOLUMEDOWN:
            return HostKey::VolumeDown;
        case SDL_SCANCODE_F10:
        case SDL_SCANCODE_VOLUMEUP:
            return HostKey::VolumeUp;
        default:
            break;
    }
    const bool modifier = code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI;
    return modifier ? HostKey::Modifier : HostKey::Other;
}

// The first kib-NNNN.png not yet in the current folder.
std::optional<std::filesystem::path> free_screenshot_name() {
    for (int n = 1; n <= last_screenshot_number; ++n) {
        const std::filesystem::path name = screenshot_name(n);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error) return name;
    }
    return std::nullopt;
}

// Other keys for the game's keys, from the settings file.
std::vector<std::pair<SDL_Scancode, HostKey>> sdl_key_bindings(
    const std::vector<KeyBinding>& bindings) {
    std::vector<std::pair<SDL_Scancode, HostKey>> codes;
    for (const KeyBinding& binding : bindings) {
        const SDL_Scancode code = SDL_GetScancodeFromName(binding.key_name.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            throw SettingsError(binding.where + ": no key is named '" + binding.key_name + "'");
        }
        codes.emplace_back(code, binding.game_key);
    }
    return codes;
}

}  // namespace

struct SdlHost::Impl {
    Impl(const Options& host_options, RememberedWindow window, SettingsWriter writer);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void waiting_point(Machine& machine, CheckPoint where);

    // --- time ---
    void clock_stands(bool paused);
    void update_clock();
    bool may_idle(Machine& machine, Micros now);
    void idle(Machine& machine, Micros now);
    void sleep_until(Machine& machine, Micros deadline);
    void wait_for_events_until(Machine& machine, Micros deadline);

    // --- the screen ---
    ShownFrame frame_to_show(const Machine& machine, Micros now) const;
    void present_if_due(const Machine& machine, Micros now);
    Micros next_wake(const Machine& machine, Micros now) const;
    void take_screenshot(const Video& video);
    void notice(const std::string& text) { display.show_notice(text, wall_now()); }
    void toggle_full_screen();
    void window_changed() { window_changed_at = wall_now(); }
    void present_menu() { display.show_menu(menu.lines()); }
    void remember_window_if_settled(Micros now);
    void remember_window();

    // --- input ---
    void take_events(Machine& machine, Micros now);
    void handle(Machine& machine, const SDL_Event& event);
    void take_event(Machine& machine, const SDL_Event& event);
    void window_event(const SDL_WindowEvent& event);
    void key_down(Machine& machine, const SDL_KeyboardEvent& event);
    HostKey bound_key(SDL_Scancode code) const;
    void carry_out(HostAction action);
    void toggle_menu();
    void carry_out(const MenuOutcome& outcome);
    void set_sound(int volume, bool mute);
    void set_no_flash(bool no_flash);
    void set_key_bindings(const std::vector<KeyBinding>& key_bindings);
    void start_controllers();
    void look_for_controllers(Micros now);
    void controller_added(int device_index);
    void controller_removed(SDL_JoystickID id);
    void change_volume(int steps);

    Options options;
    // Read at start, so that a file that cannot be used is told at once; handed to SDL
    // when its controller support starts.
    std::optional<std::string> controller_mappings =
        read_controller_mappings(options.controller_mappings);
    RememberedWindow remembered;
    IconPicture icon = window_icon();  // handed to the window as it opens
    SdlLibrary library;
    SdlDisplay display;
    Controller controller;
    ControllerWatch controller_watch;
    InputPolicy input;
    HostMenu menu;
    std::vector<std::pair<SDL_Scancode, HostKey>> bindings;
    std::unique_ptr<SdlAudio> audio;
    Machine* attached = nullptr;
    GameOptions* game_options = nullptr;
    std::string screen;  // the last one the game reported, by its trace name

    std::optional<CheckPoint> last_point;
    Micros drawn_at = 0;  // the game's clock at the last waiting point: it draws at that time

    Pacing pacing;
    Micros started = wall_now();
    Micros last_present = 0;
    Micros last_pump = 0;
    Micros last_device_look = 0;
    std::optional<Micros> window_changed_at;  // not yet remembered
    TimingLog timing;
};

SdlHost::Impl::Impl(const Options& host_options, RememberedWindow window, SettingsWriter writer)
    : options(host_options),
      remembered(std::move(window)),
      display(host_options, remembered.last, std::move(icon)),
      input(host_options.pause_on_focus_loss),
      menu(std::move(writer)),
      bindings(sdl_key_bindings(host_options.key_bindings)),
      pacing(host_options.speed) {
    if (options.speed <= 0) options.speed = 1;
    if (!controller_watch.watching() || controller_watch.joystick_present()) start_controllers();
    if (!options.mute) audio = SdlAudio::open(options.speed, speaker_gain(options.volume));
    SDL_StartTextInput();
    // The first thing a new player needs to know.
    if (controller.attached()) {
        notice("Controller: " + controller.name());
    } else {
        notice("No controller: arrow keys and Space are the joystick. C: keyboard control");
    }
}

SdlHost::Impl::~Impl() {
    if (attached && audio) attached->sound_queue.set_sink(nullptr);
    remember_window();
}

// How long the game may run ahead of the wall clock while it draws nothing new: the
// title's steps and the other counted pauses then cost a wake-up per change shown, not
// one per millisecond. Its changes are still shown at their own time (the host sleeps
// until then before it presents), and a key pressed meanwhile is taken at once. Not in
// play: a key read in a main tick is acted on in that tick, so ticks keep to the wall
// clock.
constexpr Micros run_ahead_us = 64'000;
// Events are looked at this often at most while the game runs ahead.
constexpr Micros pump_interval = 1'000;

void SdlHost::Impl::waiting_point(Machine& machine, CheckPoint where) {
    const Micros target = machine.clock.now();
    if (!pacing.started()) {
        // The game has started: from here on its clock keeps to the wall clock, and the
        // sound follows.
        pacing.start(wall_now(), target);
        if (audio) audio->start(target);
    }
    // A second empty poll in a row: the game waits for a key and nothing else.
    const bool waits_for_key = where == CheckPoint::EmptyPoll && last_point == where;
    last_point = where;
    for (;;) {
        Micros now = wall_now();
        take_events(machine, now);
        timing.keys_left_in_buffer(machine.keyboard.size());
        now = wall_now();
        // What the game drew since the last waiting point it drew at that point's game
        // time: it is shown once the wall clock has reached that, not before.
        const Micros drawn_due = pacing.due_at(drawn_at);
        if (!pacing.started() || pacing.paused() || drawn_due <= now) present_if_due(machine, now);
        remember_window_if_settled(now);
        if (pacing.paused()) {
            wait_for_events_until(machine, next_wake(machine, now));
            continue;
        }
        if (waits_for_key && may_idle(machine, now)) {
            idle(machine, now);
            break;
        }
        pacing.forgive_stall(now, target);
        const Micros due = pacing.due_at(target);
        if (due <= now) break;
        const bool change_waits = display.needs_present(frame_to_show(machine, now), now);
        if (!change_waits && where != CheckPoint::TickEnd && due - now <= run_ahead_us) break;
        Micros wake = std::min(due, next_wake(machine, now));
        if (change_waits && drawn_due > now) wake = std::min(wake, drawn_due);
        sleep_until(machine, wake);
    }
    drawn_at = target;
    if (audio) audio->follow(pacing.virtual_at(wall_now()));
}

// The game can do nothing but wait for a key: nothing waits to be shown, no sound is
// playing, no script plays in the window.
bool SdlHost::Impl::may_idle(Machine& machine, Micros now) {
    const Micros at = machine.clock.now();
    return input.input_enabled() && !display.needs_present(frame_to_show(machine, now), now) &&
           machine.sound_queue.last_end(at) <= at;
}

// Until something happens (a key, a button, the window, the cursor's blink, a notice's
// end) the host sleeps. The game's clock stands still meanwhile, as in a pause, so the
// run reads the same as if the player had pressed the key at the next millisecond.
void SdlHost::Impl::idle(Machine& machine, Micros now) {
    if (audio) audio->set_frozen(true);
    wait_for_events_until(machine, next_wake(machine, now));
    pacing.carry_on_from(wall_now(), machine.clock.now());
    if (audio) audio->set_frozen(pacing.paused());
}

// Sleeps until the deadline, not a moment before it; events that come meanwhile are
// handled and end the sleep early. A stop signal ends the run instead (no sleep is longer
// than longest_sleep, so one is heard of within that).
void SdlHost::Impl::sleep_until(Machine& machine, Micros deadline) {
    if (stop_signal() != 0) throw RunEnded{};
    // SDL waits in whole milliseconds; the last one is slept exactly.
    constexpr Micros last_stretch = 1'500;
    const Micros left = deadline - wall_now();
    if (left <= 0) return;
    if (left <= last_stretch) {
        std::this_thread::sleep_for(std::chrono::microseconds(left));
        return;
    }
    SDL_Event event;
    const int whole_ms = static_cast<int>((left - last_stretch / 3) / 1000);
    if (SDL_WaitEventTimeout(&event, std::max(whole_ms, 1)) != 0) handle(machine, event);
}

void SdlHost::Impl::wait_for_events_until(Machine& machine, Micros deadline) {
    if (stop_signal() != 0) throw RunEnded{};
    const Micros left = std::clamp<Micros>(deadline - wall_now(), 1'000, longest_sleep);
    SDL_Event event;
    // Rounded up: waking a little late costs nothing here, waking early a second wake-up.
    if (SDL_WaitEventTimeout(&event, static_cast<int>((left + 999) / 1000)) != 0) {
        handle(machine, event);
    }
    take_events(machine, wall_now());
}

// The game's clock stands still while the game is paused or the menu is open; the pause
// says so until it ends.
void SdlHost::Impl::update_clock() {
    const bool paused = input.paused();
    display.set_paused_title(paused);
    display.set_lasting_notice(paused ? std::optional<std::string>(paused_notice) : std::nullopt,
                               wall_now());
    clock_stands(paused || menu.is_open());
}

void SdlHost::Impl::clock_stands(bool paused) {
    if (paused == pacing.paused()) return;
    pacing.set_paused(paused, wall_now());
    if (audio) audio->set_frozen(paused);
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
    // A change held back only by the rate of presents (not by the game's clock).
    const Micros present_allowed = last_present + present_interval;
    if (present_allowed > now && display.needs_present(frame_to_show(machine, now), now)) {
        wake = std::min(wake, present_allowed);
    }
    // A notice to take away; one still to show waits with the other changes.
    if (const std::optional<Micros> deadline = display.next_deadline(now); deadline > now) {
        wake = std::min(wake, std::max(*deadline, present_allowed));
    }
    if (machine.video.cursor_visible()) {
        const Micros into = (now - started) % cursor_blink;
        wake = std::min(wake, now + cursor_blink - into);
    }
    if (window_changed_at) wake = std::min(wake, *window_changed_at + window_settles);
    return wake;
}

void SdlHost::Impl::take_screenshot(const Video& video) {
    const auto path = free_screenshot_name();
    if (!path) {
        const std::string what = "No screenshot: " + screenshot_name(1) + " to " +
                                 screenshot_name(last_screenshot_number) + " all exist";
        print_line(stderr, "kib: " + what);
        notice(what);
        return;
    }
    try {
        write_png(*path, video);
        notice("Screenshot saved: " + text_of(*path));
    } catch (const FileError& e) {
        // A screenshot that cannot be written is no reason to end the game.
        print_line(stderr, std::string("kib: ") + e.what());
        notice(std::string("No screenshot: ") + e.what());
    }
}

void SdlHost::Impl::toggle_full_screen() {
    display.toggle_full_screen();
    notice(display.full_screen() ? "Full screen: F11 or Alt+Enter for a window"
                                 : "Window: F11 or Alt+Enter for full screen");
    window_changed();
}

void SdlHost::Impl::remember_window_if_settled(Micros now) {
    if (window_changed_at && now - *window_changed_at >= window_settles) remember_window();
}

void SdlHost::Impl::remember_window() {
    if (!window_changed_at || !remembered.remember) return;
    window_changed_at.reset();
    remembered.remember(display.window_settings());
}

void SdlHost::Impl::take_events(Machine& machine, Micros now) {
    if (now - last_pump >= pump_interval) {
        last_pump = now;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle(machine, event);
    }
    look_for_controllers(now);
    if (controller.attached()) {
        const auto [x, y] = controller.left_stick();
        if (menu.is_open()) {
            carry_out(menu.stick_moved(x, y));
        } else {
            input.axis_moved(PadAxis::LeftX, x);
            input.axis_moved(PadAxis::LeftY, y);
        }
    }
    // The controller's stick, or with none attached the keyboard's, as joystick A.
    input.take_stick(machine);
}

void SdlHost::Impl::handle(Machine& machine, const SDL_Event& event) {
    const std::size_t before = machine.keyboard.size();
    take_event(machine, event);
    // The keys the event put into the buffer, for the timing log.
    for (std::size_t i = before; i < machine.keyboard.size(); ++i) timing.key_arrived(wall_now());
}

void SdlHost::Impl::take_event(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw RunEnded{};
        case SDL_WINDOWEVENT:
            window_event(event.window);
            break;
        case SDL_KEYDOWN:
            key_down(machine, event.key);
            break;
        case SDL_KEYUP:
            input.key_up(bound_key(event.key.keysym.scancode));
            break;
        case SDL_TEXTINPUT:
            if (!menu.is_open()) input.text_typed(machine, event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            if (!menu.is_open()) {
                carry_out(input.picture_pressed());
            } else if (const auto line = display.menu_line_at(event.button.x, event.button.y)) {
                carry_out(menu.line_clicked(*line));
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            controller_added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controller_removed(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (!controller.is(event.cbutton.which)) break;
            if (menu.is_open()) {
                carry_out(menu.button_down(pad_button(event.cbutton.button)));
            } else {
                carry_out(input.button_down(machine, pad_button(event.cbutton.button)));
            }
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (controller.is(event.cbutton.which))
                input.button_up(pad_button(event.cbutton.button));
            break;
        default:
            break;
    }
}

void SdlHost::Impl::window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw RunEnded{};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            display.output_changed();
            window_changed();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            display.output_changed();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            carry_out(input.focus_lost());
            break;
        default:
            break;
    }
}

HostKey SdlHost::Impl::bound_key(SDL_Scancode code) const {
    for (const auto& [bound, key] : bindings) {
        if (bound == code) return key;
    }
    return host_key(code);
}

void SdlHost::Impl::key_down(Machine& machine, const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    if (menu.is_open()) {
        // The menu takes the keys as they are, without the game's bindings; none reaches
        // the game. A key is kept by its name, so one whose name SDL would not know again
        // has none.
        const char* name = SDL_GetScancodeName(key.scancode);
        if (SDL_GetScancodeFromName(name) != key.scancode) name = "";
        carry_out(menu.key_down(host_key(key.scancode), event.repeat != 0, name));
        return;
    }
    const HostKey bound = bound_key(key.scancode);
    const KeyDown down{bound, event.repeat != 0, (key.mod & KMOD_ALT) != 0,
                       (key.mod & KMOD_NUM) != 0, bound != host_key(key.scancode)};
    carry_out(input.key_down(machine, down));
}

void SdlHost::Impl::carry_out(HostAction action) {
    switch (action) {
        case HostAction::ToggleFullScreen:
            toggle_full_screen();
            break;
        case HostAction::Screenshot:
            if (attached) take_screenshot(attached->video);
            break;
        case HostAction::Pause:
        case HostAction::Resume:
            update_clock();
            break;
        case HostAction::VolumeDown:
            change_volume(-1);
            break;
        case HostAction::VolumeUp:
            change_volume(+1);
            break;
        case HostAction::HostMenu:
            toggle_menu();
            break;
        case HostAction::None:
            break;
    }
}

void SdlHost::Impl::toggle_menu() {
    if (menu.is_open()) {
        carry_out(menu.press(MenuKey::Close));
        return;
    }
    menu.open({options.volume, options.mute, options.picture, display.full_screen(),
               options.no_flash, options.pause_on_focus_loss, options.key_bindings});
    present_menu();
    update_clock();
}

// What a change in the menu asks of the window, at once.
void SdlHost::Impl::carry_out(const MenuOutcome& outcome) {
    const MenuSettings& chosen = menu.settings();
    switch (outcome.change) {
        case MenuChange::Volume:
            set_sound(chosen.volume, chosen.mute);
            break;
        case MenuChange::Picture:
            options.picture = chosen.picture;
            display.set_picture_mode(chosen.picture);
            break;
        case MenuChange::FullScreen:
            toggle_full_screen();
            break;
        case MenuChange::NoFlash:
            set_no_flash(chosen.no_flash);
            break;
        case MenuChange::PauseOnFocusLoss:
            options.pause_on_focus_loss = chosen.pause_on_focus_loss;
            input.set_pause_on_focus_loss(chosen.pause_on_focus_loss);
            break;
        case MenuChange::Keys:
            set_key_bindings(chosen.key_bindings);
            break;
        case MenuChange::Closed:
            display.hide_menu();
            update_clock();
            break;
        case MenuChange::Leave:
            throw RunEnded{};
        case MenuChange::None:
            break;
    }
    if (!outcome.notice.empty()) notice(outcome.notice);
    if (menu.is_open()) present_menu();
}

// The sound at that volume, or none: a device that did not open at start (the game began
// muted) opens now.
void SdlHost::Impl::set_sound(int volume, bool mute) {
    options.volume = volume;
    options.mute = mute;
    if (!mute && !audio) {
        audio = SdlAudio::open(options.speed, speaker_gain(volume));
        if (!audio) {
            notice("No sound device is open");
            return;
        }
        if (attached) attached->sound_queue.set_sink(audio.get());
        if (pacing.started()) audio->start(attached ? attached->clock.now() : 0);
        audio->set_frozen(pacing.paused());
    }
    if (audio) audio->set_volume(mute ? 0 : volume);
}

// From the next award show on, and at once in one that is flashing: its background held
// black, or let go (the show lets it go itself when it ends, and leaves colour 0).
void SdlHost::Impl::set_no_flash(bool no_flash) {
    options.no_flash = no_flash;
    if (game_options) game_options->no_flash = no_flash;
    if (!attached || screen != screen_name_of(Screen::Award)->name) return;
    Video& video = attached->video;
    if (no_flash ? video.background_colour() != 0 : video.background_held_black()) {
        video.set_hold_background_black(no_flash);
    }
}

void SdlHost::Impl::set_key_bindings(const std::vector<KeyBinding>& key_bindings) {
    options.key_bindings = key_bindings;
    bindings = sdl_key_bindings(key_bindings);
}

void SdlHost::Impl::change_volume(int steps) {
    options.volume = volume_step(options.volume, steps);
    // Muted in the menu, the sound stays off until the menu turns it on.
    if (audio) audio->set_volume(options.mute ? 0 : options.volume);
    const std::string notice_text = volume_notice(options.volume, audio != nullptr);
    notice(audio && options.mute ? notice_text + " (muted: F1 for the menu)" : notice_text);
}

void SdlHost::Impl::start_controllers() {
    controller_watch.stop();
    // A mapping file that cannot be used costs only the controllers it maps.
    if (!controller.start(controller_mappings)) {
        print_line(stderr, "kib: " + controller_mappings_refused(*options.controller_mappings));
    }
    controller_mappings.reset();
    if (controller.attached()) input.controller_attached();
}

// A device plugged in while SDL's controller support is not started starts it; SDL then
// reports the controllers it finds as added.
void SdlHost::Impl::look_for_controllers(Micros now) {
    if (controller.started() || now - last_device_look < longest_sleep) return;
    last_device_look = now;
    if (!controller_watch.devices_changed()) return;
    start_controllers();
    if (controller.attached()) notice("Controller: " + controller.name());
}

void SdlHost::Impl::controller_added(int device_index) {
    if (!controller.added(device_index)) return;
    input.controller_attached();
    notice("Controller: " + controller.name());
}

void SdlHost::Impl::controller_removed(SDL_JoystickID id) {
    if (!controller.removed(id)) return;
    // The buttons held on the one unplugged are let go; another may take its place.
    input.controller_detached();
    if (controller.attached()) input.controller_attached();
    notice(controller.attached() ? "Controller: " + controller.name()
                                 : "No controller: arrow keys and Space are the joystick");
}

void show_fatal_message(const std::string& line) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Moppler Kib", line.c_str(), nullptr);
}

SdlHost::SdlHost(const Options& options, RememberedWindow window, SettingsWriter writer)
    : impl_(std::make_unique<Impl>(options, std::move(window), std::move(writer))) {}

SdlHost::~SdlHost() = default;

void SdlHost::attach(Machine& machine) {
    impl_->attached = &machine;
    if (impl_->audio) machine.sound_queue.set_sink(impl_->audio.get());
}

void SdlHost::attach_options(GameOptions& options) {
    impl_->game_options = &options;
}

void SdlHost::waiting_point(Machine& machine, CheckPoint where) {
    impl_->waiting_point(machine, where);
}

void SdlHost::set_input_enabled(bool enabled) {
    impl_->input.set_input_enabled(enabled);
}

void SdlHost::set_input_listener(InputListener* listener) {
    impl_->input.set_input_listener(listener);
}

void SdlHost::screen_shown(const std::string& screen) {
    impl_->input.screen_shown(screen);
    impl_->screen = screen;
}

void SdlHost::notice(const std::string& text) {
    impl_->notice(text);
}

}  // namespace kib
