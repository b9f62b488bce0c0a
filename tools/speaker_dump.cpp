// kib_speaker_dump: the speaker's sound of a scripted headless run, as a WAV file and as
// numbers: its peak level, how often one note goes straight into the next, and how many
// of those changes cut the half-cycle sounding then short.
//
//   kib_speaker_dump SCRIPT OUT.wav [--volume N]
//
// The game runs headless from SCRIPT (an input script as for kib --play; one of two
// lines, "now key Space" and "t=12000 quit", plays the title tune). Every note and
// silence its sound queue sends reaches the speaker when the game's clock passes the
// moment it was sent, as in the window host, with the playhead that far behind the
// game's clock; the speaker runs on the sample clock exactly.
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

#include "app/game.hpp"
#include "host/options.hpp"
#include "host/runner.hpp"
#include "host/script.hpp"
#include "host/speaker.hpp"
#include "platform/machine.hpp"
#include "platform/sound_queue.hpp"
#include "support/sound_measure.hpp"

namespace kib {
namespace {

constexpr int sample_rate = 48000;
constexpr double micros_per_second = 1e6;
// How far the playhead runs behind the game's clock: the window host's one buffer and
// its safety margin.
constexpr double lag_us = 30'000;
// After the last note, the filters ring out.
constexpr double ring_out_us = 200'000;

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
    const auto hiscores = std::filesystem::temp_directory_path() /
                          ("kib-speaker-dump-" + std::to_string(getpid()) + "-HS.DAT");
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
    std::filesystem::remove(hiscores);
    return log.calls;
}

class Render {
  public:
    explicit Render(int volume) : speaker_(sample_rate, speaker_gain(volume)) {}
    void until(double virtual_time) {
        const double missing =
            (virtual_time - speaker_.playhead()) * sample_rate / micros_per_second;
        if (missing <= 0) return;
        const std::size_t from = samples.size();
        samples.resize(from + static_cast<std::size_t>(std::ceil(missing)));
        speaker_.render(std::span<float>(samples).subspan(from));
    }
    void take(const SoundCall& call) {
        until(static_cast<double>(call.sent_at) - lag_us);
        if (call.silence) {
            speaker_.silence(call.at);
        } else {
            speaker_.note(call.at, call.note);
        }
    }

    std::vector<float> samples;

  private:
    Speaker speaker_;
};

bool audible(const Note& note) {
    return note.frequency > 0 && note.sound > 0;
}

// The notes that follow the one before at once, its sound ending where theirs starts,
// with no silence between.
std::vector<sound_measure::NoteChange> legato_changes(const std::vector<SoundCall>& calls) {
    std::vector<sound_measure::NoteChange> changes;
    const SoundCall* before = nullptr;
    for (const SoundCall& call : calls) {
        if (!call.silence && audible(call.note) && before != nullptr &&
            before->at + before->note.sound == call.at) {
            changes.push_back({static_cast<double>(call.at) * sample_rate / micros_per_second,
                               before->note.frequency, call.note.frequency});
        }
        before = call.silence || !audible(call.note) ? nullptr : &call;
    }
    return changes;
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

int dump(const std::filesystem::path& script, const std::filesystem::path& wav, int volume) {
    const std::vector<SoundCall> calls = run_game(script);
    Render render(volume);
    double last_end = 0;
    int notes = 0;
    for (const SoundCall& call : calls) {
        render.take(call);
        if (call.silence) continue;
        ++notes;
        last_end = std::max(last_end, static_cast<double>(call.at + call.note.length()));
    }
    render.until(last_end + ring_out_us);
    write_wav(wav, render.samples);

    const auto changes = legato_changes(calls);
    const auto found = sound_measure::check_note_changes(render.samples, changes, sample_rate);
    std::printf("%s: %.2f s at %d Hz, volume %d\n", wav.c_str(),
                static_cast<double>(render.samples.size()) / sample_rate, sample_rate, volume);
    std::printf("peak: %.1f dBFS\n", sound_measure::peak_dbfs(render.samples));
    std::printf("notes and rests sent: %d\n", notes);
    std::printf("note changes (a note straight into the next): %d\n", found.changes);
    std::printf("half-cycles cut short at a note change: %d\n", found.cut_short);
    std::printf("half-cycles run together across a note change: %d\n", found.run_together);
    return 0;
}

int main_with_messages(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    int volume = default_volume;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--volume" && i + 1 < args.size()) {
            volume = std::stoi(std::string(args[++i]));
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2 || !volume_rule.allows(volume)) {
        std::cerr << "usage: kib_speaker_dump SCRIPT OUT.wav [--volume 0-100]\n";
        return 2;
    }
    try {
        return dump(files[0], files[1], volume);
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
