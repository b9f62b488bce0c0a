// Helpers for the tests of keys, bonus, deaths, game over and the high-score file: a
// recorder of the speaker's notes, the screen readers, and a file's bytes read and
// written whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "platform/sound_queue.hpp"
#include "support/game_fixture.hpp"
#include "support/screen_reading.hpp"
#include "support/test_system.hpp"

namespace kib {

// High-score entries in test messages: the name with its bytes escaped, and the score.
inline void PrintTo(const HighScoreEntry& entry, std::ostream* out) {
    *out << "{\"";
    for (unsigned char c : entry.name) {
        if (c >= 32 && c < 127) {
            *out << c;
        } else {
            *out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
        }
    }
    *out << "\", " << entry.score << "}";
}

}  // namespace kib

namespace kib::testing {

// Every note the speaker is given and every silencing call.
class SoundRecorder : public SoundSink {
  public:
    void note(Micros start, const Note& n) override {
        (void)start;
        if (n.frequency != 0) frequencies.push_back(n.frequency);
    }
    void silence(Micros at) override { silences.push_back(at); }

    std::vector<float> frequencies;  // rests left out
    std::vector<Micros> silences;
};

// A game ready for room play with the recorder on its speaker.
class ProgressFixture : public GameFixture {
  public:
    ProgressFixture() { m.sound_queue.set_sink(&sound); }

    // The hero standing exactly on key i (from 0) of the room.
    void place_hero_on_key(int i) {
        const Point key = g.rooms.room(s.room_number).keys.at(i);
        place_hero(key.x, key.y);
    }

    // How many iterations of counted pauses ran so far.
    std::size_t pauses() const { return host.count(CheckPoint::Pause); }

    SoundRecorder sound;
};

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kib::testing
