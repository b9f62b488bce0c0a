// The high-score table: which place a final score earns, and how a new entry is put in.
#include "model/hiscore_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.hpp"

namespace kib {
namespace {

struct PlaceCase {
    float score;
    int place;  // 0: none
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << "score " << static_cast<long long>(c.score);
    if (c.place == 0) *out << " no place";
    if (c.place != 0) *out << " place " << c.place;
}

// The default table holds 10000, 8000, 6000, 5000 and 2000. A score must beat an entry
// strictly; an equal score goes below it.
class PlaceForDefaultTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceForDefaultTable, EarnsTheHighestPlaceItBeats) {
    const PlaceCase c = GetParam();
    EXPECT_EQ(HighScoreTable::defaults().place_for(c.score), c.place) << "score " << c.score;
}

INSTANTIATE_TEST_SUITE_P(Scores, PlaceForDefaultTable,
                         ::testing::Values(PlaceCase{10001, 1}, PlaceCase{1e9f, 1},
                                           PlaceCase{10000, 2}, PlaceCase{9999, 2},
                                           PlaceCase{8000, 3}, PlaceCase{6001, 3},
                                           PlaceCase{5000, 5}, PlaceCase{2001, 5},
                                           PlaceCase{2000, 0}, PlaceCase{250, 0}, PlaceCase{0, 0}),
                         testing::CaseName{});

TEST(HighScoreTable, DefaultsAreFiveKibEntries) {
    const HighScoreTable table = HighScoreTable::defaults();
    const float values[] = {10000, 8000, 6000, 5000, 2000};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(table.place(i), (HighScoreEntry{"KIB", values[i - 1]})) << "place " << i;
    }
}

HighScoreTable lettered_table() {
    HighScoreTable table;
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (int i = 1; i <= 5; ++i) table.place(i) = {names[i - 1], 600.0f - 100.0f * i};
    return table;
}

struct InsertCase {
    int place;
    std::vector<std::string> names;  // places 1..6 afterwards
};

void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << "place " << c.place;
}

class InsertAtPlace : public ::testing::TestWithParam<InsertCase> {};

// The entries from the place down move one place lower; the fifth moves to the sixth
// place, out of the table. Values move with their names.
TEST_P(InsertAtPlace, MovesTheLowerEntriesDown) {
    const InsertCase c = GetParam();
    HighScoreTable table = lettered_table();
    const HighScoreTable before = table;
    table.insert(c.place, "NEW", 999);

    for (int i = 1; i <= 6; ++i) {
        const std::string& name = c.names[i - 1];
        EXPECT_EQ(table.place(i).name, name) << "place " << i;
        if (name == "NEW") {
            EXPECT_EQ(table.place(i).score, 999) << "place " << i;
        } else {
            const int old_place = name[0] - 'A' + 1;
            EXPECT_EQ(table.place(i).score, before.place(old_place).score) << "place " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Places, InsertAtPlace,
                         ::testing::Values(InsertCase{1, {"NEW", "A", "B", "C", "D", "E"}},
                                           InsertCase{2, {"A", "NEW", "B", "C", "D", "E"}},
                                           InsertCase{3, {"A", "B", "NEW", "C", "D", "E"}},
                                           InsertCase{4, {"A", "B", "C", "NEW", "D", "E"}},
                                           InsertCase{5, {"A", "B", "C", "D", "NEW", "E"}}),
                         testing::CaseName{});

// A second insertion drops what the first pushed to the sixth place.
TEST(HighScoreTable, ASecondInsertionDropsTheEntryPushedOut) {
    HighScoreTable table = lettered_table();
    table.insert(1, "X", 1000);
    table.insert(5, "Y", 150);
    EXPECT_EQ(table.place(4).name, "C");
    EXPECT_EQ(table.place(5), (HighScoreEntry{"Y", 150}));
    EXPECT_EQ(table.place(6), (HighScoreEntry{"D", 200}));
}

}  // namespace
}  // namespace kib
