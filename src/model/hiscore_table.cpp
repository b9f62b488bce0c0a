// The high-score table's rules: the place a score earns, inserting an entry, the default
// table.
#include "model/hiscore_table.hpp"

#include <utility>

namespace kib {

// A score earns the highest place whose value it beats; equal values stay above it.
int HighScoreTable::place_for(float score) const {
    for (int i = 1; i <= places; ++i) {
        if (place(i).score < score) return i;
    }
    return 0;
}

// The entry that was fifth moves to the sixth place, out of the table.
void HighScoreTable::insert(int new_place, std::string name, float score) {
    for (int j = places; j >= new_place; --j) place(j + 1) = place(j);
    place(new_place) = {std::move(name), score};
}

HighScoreTable HighScoreTable::defaults() {
    HighScoreTable table;
    constexpr float values[places] = {10000, 8000, 6000, 5000, 2000};
    for (int i = 1; i <= places; ++i) table.place(i) = {"KIB", values[i - 1]};
    return table;
}

}  // namespace kib
