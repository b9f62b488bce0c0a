// The table of the five best scores, best first, with a sixth place used while inserting.
#pragma once

#include <array>
#include <string>

namespace kib {

struct HighScoreEntry {
    std::string name;
    float score = 0;
    bool operator==(const HighScoreEntry&) const = default;
};

struct HighScoreTable {
    static constexpr int places = 5;
    std::array<HighScoreEntry, places + 1> entries{};  // [0..4] places 1-5, [5] the sixth

    HighScoreEntry& place(int i) { return entries[i - 1]; }  // i = 1..6
    const HighScoreEntry& place(int i) const { return entries[i - 1]; }

    // The place 1-5 a score earns (strictly above that place's value), or 0 for none.
    int place_for(float score) const;
    // Moves places place..5 down one and puts the new entry at place.
    void insert(int place, std::string name, float score);

    static HighScoreTable defaults();  // five "KIB": 10000, 8000, 6000, 5000, 2000
};

}  // namespace kib
