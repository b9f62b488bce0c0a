// The machine the game runs on: screen, speaker, keyboard, joystick, random numbers
// and the virtual clock, behind the operations the game calls. The game is sequential
// code that calls blocking services; every place where it would wait on the real
// machine is a waiting point here, where the clock advances and the host (the SDL
// window or the headless runner) gets control.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/joystick.hpp"
#include "platform/keyboard.hpp"
#include "platform/music.hpp"
#include "platform/random.hpp"
#include "platform/sound_queue.hpp"
#include "platform/video.hpp"

namespace kib {

// Where the host is given control. The first two cost no time; the others are
// waiting points, reached after the clock has advanced.
enum class CheckPoint {
    TickStart,        // just before step 1 of a main tick
    BeforePoll,       // just before poll_key reads the buffer
    TickEnd,          // the end of a main tick
    Pause,            // one iteration of a counted pause
    EmptyPoll,        // a poll_key outside play that found no key
    HalftimeStep,     // one step of halftimes 1-4
    BeamLine,         // one line draw of a robot's beam
    AwardStep,        // one colour step of the room-4 award show
    SoundQueueFull,   // waiting for a place in the sound queue
    ForegroundSound,  // a tone or tune played in the foreground
};

inline bool is_waiting_point(CheckPoint point) {
    return point != CheckPoint::TickStart && point != CheckPoint::BeforePoll;
}

// A change of screen, reported before that screen draws anything.
struct ScreenChange {
    std::string screen;   // "room", "death", "halftime", ...
    std::string field{};  // its extra field: "room", "cause", "number", or ""
    std::string value{};  // the extra field's value as text: "3", "oxygen"
    bool value_is_number = false;
};

// How a main tick ends: its time passes, or it hands over to another screen at once.
enum class TickEnd { TimePasses, HandsOver };

class Machine;

// The machine's host: the program around the game (the runner, and through it the window
// or browser host) is told of every check, waiting point, screen change and tick end.
class Host {
  public:
    virtual ~Host() = default;
    // Input script events may fire here; the SDL host also pumps, presents and sleeps
    // at waiting points.
    virtual void check(Machine& machine, CheckPoint where) = 0;
    // poll_key found the buffer empty (the headless run may end here).
    virtual void empty_poll(Machine& machine) { (void)machine; }
    virtual void screen_changed(Machine& machine, const ScreenChange& change) {
        (void)machine;
        (void)change;
    }
    // A main tick ended (the trace writes its line).
    virtual void tick_ended(Machine& machine) { (void)machine; }
    // Something went wrong that the player should hear of, though the game goes on (a
    // high-score table that could not be saved); what says it in one line.
    virtual void trouble(Machine& machine, const std::string& what) {
        (void)machine;
        (void)what;
    }
    // The game saves a file that other games may save at the same time (the high-score
    // table): save reads it again and writes it. A host that keeps its files elsewhere too
    // (the page, in the browser's storage) brings the file up to date first, keeps the
    // others out until it is kept again, and then carries on.
    virtual void shared_save(Machine& machine, const std::function<void()>& save) {
        (void)machine;
        save();
    }
};

class Machine {
  public:
    Video video;
    KeyBuffer keyboard;
    Joystick joystick;
    Random random;
    VirtualClock clock;
    MusicState music;
    SoundQueue sound_queue;

    void set_host(Host* host) { host_ = host; }
    Host* host() const { return host_; }

    // --- sound ---
    void play_tone(float frequency, float duration_ticks);
    void play_music_string(std::string_view commands);

    // --- keyboard, joystick, random numbers ---
    std::string poll_key();
    void flush_keyboard() { keyboard.flush(); }
    float read_joystick_axis(int axis) { return joystick.read_axis(axis); }
    float read_joystick_button(int button) { return joystick.read_button(button); }
    float random_fraction() { return random.random_fraction(); }

    // --- time ---
    // A counted empty loop of that many iterations, each a waiting point.
    void pause(int iterations);
    // Advances the clock by d and gives the host a waiting point.
    void wait(Micros d, CheckPoint where);

    // Room play: poll_key costs nothing inside a main tick.
    void set_in_play(bool in_play) { in_play_ = in_play; }
    bool in_play() const { return in_play_; }
    // A main tick starts: counts it and gives the host its check.
    void begin_tick();
    // A main tick ends: the host writes its trace line; the tick's time passes unless
    // the tick handed over to another screen.
    void end_tick(TickEnd how);
    std::uint64_t ticks_started() const { return ticks_started_; }

    // --- screens ---
    void report_screen(ScreenChange change);
    const ScreenChange& screen() const { return screen_; }

    // --- the host ---
    // Tells the host of trouble the game goes on after; the game never prints itself.
    void report_trouble(const std::string& what);
    // Saves a file other games may save at once, as the host has it done (Host::shared_save).
    void save_shared(const std::function<void()>& save);

  private:
    void queue_note(const Note& note, bool background);
    void check(CheckPoint where);

    Host* host_ = nullptr;
    bool in_play_ = false;
    std::uint64_t ticks_started_ = 0;
    ScreenChange screen_;
};

}  // namespace kib
