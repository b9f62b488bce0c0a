// kib_speaker_dump: the speaker's sound of a scripted headless run, as a WAV file and as
// numbers: its peak level; how often one note goes straight into the next, and whether
// the half-cycle of the speaker line sounding at each such change was cut short, ran on
// into the next note or was switched off by a rest; the stretches of sound; and how the
// playhead kept to the game's clock.
//
//   kib_speaker_dump SCRIPT OUT.wav [--volume N] [--device-rate F]
//
// The game runs headless from SCRIPT (an input script as for kib --play; one of two
// lines, "now key Space" and "t=12000 quit", plays the title tune). Its sound is played
// on a simulated device as the window host plays it: every note and silence the sound
// queue sends reaches the speaker once the game's clock passes the moment it was sent,
// and before each buffer the playhead is steered to run the host's lag behind the game's
// clock. The device takes its samples F times as fast as the game's clock runs (1 by
// default; 1.05 is a device whose clock runs 5 % fast). The WAV file is mono 16-bit PCM
// at the device's own rate.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.hpp"
#include "host/runner.hpp"
#include "host/script.hpp"
#include "host/speaker.hpp"
#include "model/game.hpp"
#include "platform/machine.hpp"
#include "platform/sound_queue.hpp"
#include "support/sound_measure.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

constexpr int sample_rate = 48000;
constexpr double micros_per_second = 1e6;
// How far the playhead runs behind the game's clock: the window host's one buffer and
// its safety margin.
constexpr double lag_us = 30'000;
// After the last note, the filters ring out.
constexpr double ring_out_us = 200'000;
// The stretches of sound: louder than this, quiet for no longer than this.
constexpr float stretch_level = 0.01f;
constexpr double longest_quiet_ms = 1;
// The figures of the steering count from then on, once it has learnt the device's clock.
constexpr double settled_s = 2;

// What the sound queue sent, and the game's clock when it did.
struct SoundCall {
    Micros sent_at;
    bool silence;
    Micros at;  // the note's start, or when the silence falls
    Note note;
};

class SoundLog : public SoundSink {
  public:
    explicit SoundLog(const Machine& machine) : machine_(machine) {}
    void note(Micros start, const Note& note) override {
        calls.push_back({machine_.clock.now(), false, start, note});
    }
    void silence(Micros at) override { calls.push_back({machine_.clock.now(), true, at, {}}); }

    std::vector<SoundCall> calls;

  private:
    const Machine& machine_;
};

std::vector<SoundCall> run_game(const std::filesystem::path& script) {
    const testing::TempFolder folder;
    const auto hiscores = folder / "HS.DAT";
    Machine machine;
    Game game(machine);
    game.options.hiscore_path = hiscores;
    SoundLog log(machine);
    machine.sound_queue.set_sink(&log);
    RunnerSetup setup;
    setup.script = load_script(script);
    setup.script_file = script.string();
    setup.headless = true;
    Runner runner(game, std::move(setup));
    runner.run();
    machine.sound_queue.set_sink(nullptr);
    return log.calls;
}

// The window host's sound device, simulated: buffers of samples taken device_rate times
// as fast as the game's clock runs (1.05: a device 5 % fast), each after the notes and
// silences the game has sent by then, and after the playhead has been steered to the
// game's clock less the host's lag, as the window host's callback does.
class Device {
  public:
    Device(int volume, double device_rate)
        : speaker_(sample_rate, speaker_gain(volume)),
          buffer_wall_us_(buffer_samples * micros_per_second / (sample_rate * device_rate)) {
        speaker_.set_playhead(-lag_us);
    }

    // Plays buffers until the game's clock reaches wall; the calls it sent before go to
    // the speaker as their times come.
    void play_until(double wall, const std::vector<SoundCall>& calls) {
        while (wall_ < wall) {
            while (next_call_ < calls.size() &&
                   static_cast<double>(calls[next_call_].sent_at) <= wall_) {
                take(calls[next_call_++]);
            }
            // How far off the playhead is as the buffer is asked for, and whether the
            // steering had to jump.
            const double target = wall_ - lag_us;
            const double before = speaker_.playhead();
            const double off = before - target;
            speaker_.follow(target);
            if (speaker_.playhead() != before) ++jumps;
            largest_off_us = std::max(largest_off_us, std::abs(off));
            if (wall_ > settled_s * micros_per_second) {
                largest_settled_off_us = std::max(largest_settled_off_us, std::abs(off));
            }
            marks_.push_back({samples.size(), speaker_.playhead()});
            const std::size_t from = samples.size();
            samples.resize(from + buffer_samples);
            line.resize(from + buffer_samples);
            speaker_.render(std::span<float>(samples).subspan(from),
                            std::span<float>(line).subspan(from));
            wall_ += buffer_wall_us_;
        }
    }

    // Where the playhead passed virtual time at, in samples.
    double sample_at(double at) const {
        auto after = std::upper_bound(marks_.begin(), marks_.end(), at,
                                      [](double t, const Mark& m) { return t < m.playhead; });
        if (after == marks_.begin() || after == marks_.end()) return -1;
        const Mark& before = *(after - 1);
        const double share = (at - before.playhead) / (after->playhead - before.playhead);
        return static_cast<double>(before.sample) +
               share * static_cast<double>(after->sample - before.sample);
    }

    double trim() const { return speaker_.trim(); }

    std::vector<float> samples;
    std::vector<float> line;  // the speaker line, before the filters
    // How far the playhead was from its place, and once the steering had learnt the
    // device's clock.
    double largest_off_us = 0;
    double largest_settled_off_us = 0;
    int jumps = 0;  // buffers before which the steering moved the playhead at once

  private:
    static constexpr std::size_t buffer_samples = 512;

    struct Mark {
        std::size_t sample;
        double playhead;
    };

    void take(const SoundCall& call) {
        if (call.silence) {
            speaker_.silence(call.at);
        } else {
            speaker_.note(call.at, call.note);
        }
    }

    Speaker speaker_;
    double buffer_wall_us_;
    double wall_ = 0;
    std::size_t next_call_ = 0;
    std::vector<Mark> marks_;
};

bool audible(const Note& note) {
    return note.frequency > 0 && note.sound > 0;
}

// The notes that follow the one before at once, its sound ending where theirs starts,
// with no silence between, among those that sounded: as in the speaker, a note replaces
// what was to start from its start on, and a silence drops what was to start after it.
// Placed among the device's samples.
std::vector<sound_measure::NoteChange> legato_changes(const std::vector<SoundCall>& calls,
                                                      const Device& device) {
    struct Change {
        Micros at;
        float from_hz;
        float to_hz;
    };
    std::vector<Change> changes;
    const SoundCall* before = nullptr;
    for (const SoundCall& call : calls) {
        const auto dropped = [&call](const Change& c) {
            return call.silence ? c.at > call.at : c.at >= call.at;
        };
        std::erase_if(changes, dropped);
        if (!call.silence && audible(call.note) && before != nullptr &&
            before->at + before->note.sound == call.at) {
            changes.push_back({call.at, before->note.frequency, call.note.frequency});
        }
        before = call.silence || !audible(call.note) ? nullptr : &call;
    }
    std::vector<sound_measure::NoteChange> placed;
    for (const Change& c : changes) {
        placed.push_back({device.sample_at(static_cast<double>(c.at)), c.from_hz, c.to_hz});
    }
    return placed;
}

void put_u16(std::ostream& out, std::uint16_t value) {
    const char bytes[] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void put_u32(std::ostream& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value & 0xffff));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

// Mono 16-bit PCM.
void write_wav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put_u32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // one channel
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    out.write("data", 4);
    put_u32(out, data_bytes);
    for (float sample : samples) {
        const double clamped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
        put_u16(out, static_cast<std::uint16_t>(
                         static_cast<std::int16_t>(std::lround(clamped * 32767))));
    }
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int dump(const std::filesystem::path& script, const std::filesystem::path& wav, int volume,
         double device_rate) {
    const std::vector<SoundCall> calls = run_game(script);
    double last_end = 0;
    int notes = 0;
    for (const SoundCall& call : calls) {
        if (call.silence) continue;
        ++notes;
        last_end = std::max(last_end, static_cast<double>(call.at + call.note.length()));
    }
    Device device(volume, device_rate);
    device.play_until(last_end + lag_us + ring_out_us, calls);
    write_wav(wav, device.samples);

    const auto changes = legato_changes(calls, device);
    const auto found = sound_measure::check_note_changes(device.line, changes, sample_rate);
    const double heard_per_sample_ms = 1000.0 / (sample_rate * device_rate);
    const auto stretches = sound_measure::sound_stretches(device.samples, stretch_level,
                                                          longest_quiet_ms / heard_per_sample_ms);
    std::size_t longest = 0;
    for (const auto& stretch : stretches) longest = std::max(longest, stretch.end - stretch.start);

    std::printf("%s: %.2f s at %d Hz, volume %d, a device %g times as fast as the game\n",
                wav.c_str(), static_cast<double>(device.samples.size()) / sample_rate, sample_rate,
                volume, device_rate);
    std::printf("peak: %.1f dBFS\n", sound_measure::peak_dbfs(device.samples));
    std::printf("notes and rests sent: %d\n", notes);
    std::printf("note changes (a note straight into the next): %d\n", found.changes);
    std::printf("half-cycles cut short at a note change: %d\n", found.cut_short);
    std::printf("half-cycles run together across a note change: %d\n", found.run_together);
    std::printf("half-cycles at a note change that a rest switched off: %d\n", found.ended_by_rest);
    std::printf("stretches of sound (quiet under %g ms at most): %zu, the longest %.1f ms\n",
                longest_quiet_ms, stretches.size(),
                static_cast<double>(longest) * heard_per_sample_ms);
    std::printf("playhead off its place: at most %.2f ms, after the first %g s %.2f ms\n",
                device.largest_off_us / 1000, settled_s, device.largest_settled_off_us / 1000);
    std::printf("buffers where the playhead jumped: %d; trim at the end: %.4f\n", device.jumps,
                device.trim());
    return 0;
}

int main_with_messages(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    int volume = default_volume;
    double device_rate = 1;
    std::vector<std::string_view> files;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--volume" && i + 1 < args.size()) {
                volume = std::stoi(std::string(args[++i]));
            } else if (args[i] == "--device-rate" && i + 1 < args.size()) {
                device_rate = std::stod(std::string(args[++i]));
            } else {
                files.push_back(args[i]);
            }
        }
    } catch (const std::exception&) {
        files.clear();
    }
    if (files.size() != 2 || !volume_rule.allows(volume) || !(device_rate >= 0.5) ||
        !(device_rate <= 2)) {
        std::cerr << "usage: kib_speaker_dump SCRIPT OUT.wav [--volume 0-100] "
                     "[--device-rate 0.5-2]\n";
        return 2;
    }
    try {
        return dump(files[0], files[1], volume, device_rate);
    } catch (const std::exception& e) {
        std::cerr << "kib_speaker_dump: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace
}  // namespace kib

int main(int argc, char** argv) {
    return kib::main_with_messages(argc, argv);
}
