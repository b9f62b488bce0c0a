// The screens' names: each reported screen found again by its name, the screens of one
// name alike, and the names as the trace has always written them (this proofreads the
// table's data).
#include "model/screens.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kib {
namespace {

TEST(ScreenNames, EachNameLeadsBackToAScreenOfThatNameAndField) {
    for (const ScreenName& row : screen_names) {
        const auto named = screen_named(row.name);
        ASSERT_TRUE(named.has_value()) << row.name;
        const ScreenName* found = screen_name_of(*named);
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->name, row.name);
        EXPECT_EQ(found->field, row.field) << row.name << ": screens of one name share a field";
        EXPECT_EQ(found->cause.empty(), row.cause.empty()) << row.name;
        EXPECT_EQ(screen_name_of(row.screen), &row) << row.name << ": one row per screen";
    }
}

TEST(ScreenNames, StepsOfTheFlowAreNeverReported) {
    for (Screen step : {Screen::MenuWait, Screen::LevelSettings, Screen::Play}) {
        EXPECT_EQ(screen_name_of(step), nullptr);
    }
    EXPECT_FALSE(screen_named("play").has_value());
    EXPECT_FALSE(screen_named("").has_value());
}

TEST(ScreenNames, AreTheTracesNames) {
    std::set<std::string> names;
    for (const ScreenName& row : screen_names) names.insert(std::string(row.name));
    const std::set<std::string> trace_names = {
        "instructions", "load-prompt", "title", "menu",     "level-prompt",  "room",
        "restart",      "bonus",       "death", "gameover", "hiscore-entry", "table",
        "escape",       "halftime",    "award", "exit"};
    EXPECT_EQ(names, trace_names);
    std::set<std::string> causes;
    for (const ScreenName& row : screen_names) {
        if (!row.cause.empty()) causes.insert(std::string(row.cause));
    }
    EXPECT_EQ(causes, (std::set<std::string>{"caught", "long-fall", "bottom", "oxygen"}));
}

}  // namespace
}  // namespace kib
