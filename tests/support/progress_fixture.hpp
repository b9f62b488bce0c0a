// Helpers for the tests of keys, bonus, deaths, game over and the high-score file: a
// recorder of the speaker's notes, reading text back from the graphics screen, and a
// scratch folder for high-score files.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/font.hpp"
#include "platform/machine.hpp"
#include "platform/sound_queue.hpp"
#include "support/game_fixture.hpp"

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

// The characters shown on the graphics screen from (row, column), read back by matching
// each 8x8 cell against the font's glyphs 32..126 in any colour; '?' for a cell that
// shows none of them.
inline std::string screen_text(const Video& video, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        const int x0 = (c - 1) * 8;
        const int y0 = (row - 1) * 8;
        char found = '?';
        for (int code = 32; code <= 126 && found == '?'; ++code) {
            const Glyph& g = glyph(static_cast<std::uint8_t>(code));
            bool same = true;
            for (int y = 0; y < 8 && same; ++y) {
                for (int x = 0; x < 8 && same; ++x) {
                    const bool lit = (g[y] >> (7 - x)) & 1;
                    same = lit == (video.read_pixel(x0 + x, y0 + y) != 0);
                }
            }
            if (same) found = static_cast<char>(code);
        }
        text += found;
    }
    return text;
}

// The characters of a row of the 80-column text screen's active page.
inline std::string text_mode_text(const Video& video, int row, int column, int length) {
    const auto& page = video.text_page(video.active_page());
    std::string text;
    for (int c = column; c < column + length; ++c) {
        text += static_cast<char>(page[(row - 1) * text_columns + (c - 1)]);
    }
    return text;
}

// Whether a rectangle of the screen holds exactly an image.
inline bool shows_image(const Video& video, int x, int y, const Image& image) {
    return video.capture_image(x, y, x + image.width - 1, y + image.height - 1) == image;
}

// Whether a rectangle of the screen is all colour 0.
inline bool is_blank(const Video& video, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (video.read_pixel(x, y) != 0) return false;
        }
    }
    return true;
}

// A folder of its own for one test's files, removed with everything in it afterwards.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kib-progress-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // The names of the entries in the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path path_;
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
