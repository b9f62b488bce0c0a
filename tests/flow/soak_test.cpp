// The soak: the whole game played from start-up with long streams of random input from a
// fixed seed — play keys, menu keys, typed room codes, levels, names, joystick readings —
// through rooms, deaths, game overs, escapes and halftimes. Nothing may crash, no machine
// service may be called outside its range, and time and the game state must stay sane.
//
// KIB_SOAK_TICKS sets how many main ticks to play (a short run by default; scripts/soak.sh
// runs ten million in the sanitizer build).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flow/flow.hpp"
#include "model/game.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "support/fake_host.hpp"
#include "support/temp_folder.hpp"

namespace kib {
namespace {

std::uint64_t soak_ticks() {
    if (const char* text = std::getenv("KIB_SOAK_TICKS")) return std::strtoull(text, nullptr, 10);
    return 1'000'000;
}

// Plays like a restless player through the fake host: at every poll it may press a key
// that makes sense on the screen shown, and in play it moves the stick now and then. The
// run ends with OutOfInput once its ticks are played.
class RandomPlayer {
  public:
    RandomPlayer(testing::FakeHost& host, std::uint32_t seed, std::uint64_t tick_budget)
        : host_(host), rng_(seed), budget_(tick_budget) {
        host_.ends_when_keys_run_out = false;  // the game waits while the player thinks
        host_.on_check = [this](Machine& machine, CheckPoint where) { act(machine, where); };
    }
    RandomPlayer(const RandomPlayer&) = delete;
    RandomPlayer& operator=(const RandomPlayer&) = delete;

    std::uint64_t ticks() const { return ticks_; }

  private:
    void act(Machine& machine, CheckPoint where) {
        if (where == CheckPoint::TickStart) {
            ++ticks_;
            if (ticks_ >= budget_) throw testing::OutOfInput{};
            checks_since_tick_ = 0;
            if (chance(0.02)) machine.joystick.set_position(axis(), axis());
            if (chance(0.02)) machine.joystick.set_trigger(chance(0.5));
        }
        // Waiting points outside play (pauses, animations) must not go on for ever.
        if (++checks_since_tick_ > 5'000'000) {
            ADD_FAILURE() << "no main tick for five million checks on screen '"
                          << machine.screen().screen << "'";
            throw testing::OutOfInput{};
        }
        if (where == CheckPoint::BeforePoll) {
            if (!planned_.empty()) {
                host_.key(planned_.front());
                planned_.erase(planned_.begin());
            } else if (chance(press_chance(machine))) {
                host_.key(key_for(machine.screen().screen));
            }
        }
        EXPECT_GE(machine.clock.now(), last_time_) << "the clock went back";
        last_time_ = machine.clock.now();
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    float axis() {
        // Mostly the interesting readings: the edges of the dead zone and the ends.
        static constexpr float readings[] = {0, 19, 20, 21, 70, 119, 120, 121, 140};
        return readings[pick(std::size(readings))];
    }
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }
    double press_chance(const Machine& machine) const { return machine.in_play() ? 0.15 : 0.02; }

    std::string key_for(const std::string& screen) {
        static const std::vector<std::string> play = {keys::left,
                                                      keys::right,
                                                      keys::up,
                                                      keys::down,
                                                      keys::space,
                                                      keys::end,
                                                      keys::page_down,
                                                      keys::left,
                                                      keys::right,
                                                      keys::space,
                                                      "K",
                                                      "M",
                                                      "H",
                                                      "P",
                                                      "x"};
        static const std::vector<std::string> menu = {
            "P", "p", "S", "s", "C", "c", "V", "v", "K", "I", "B", "k",         "i",
            "b", "1", "2", "3", "4", "5", "6", "7", "0", "9", "z", keys::enter, keys::space};
        static const std::vector<std::string> level = {
            "1", "2", "3", "4", "5", "6", "9", "0", keys::enter, keys::backspace, "a"};
        static const std::vector<std::string> name = {
            "A",         "b",        "Z",       "~", " ", ",", "\x1a", "\x01", keys::backspace,
            keys::enter, keys::left, keys::end, "7"};
        if (screen == "room" || screen == "restart") {
            if (chance(0.002)) return keys::escape;  // to the menu over the room
            return play[pick(play.size())];
        }
        if (screen == "title" || screen == "menu") {
            if (chance(0.003)) return keys::escape;  // leaves the program; the soak starts again
            if (chance(0.4)) {
                // A typed room code, then play: rooms 1 to 6 (the escape), or one for no room.
                static const std::string rooms = "1234566780x";
                planned_ = {"I", "B", std::string(1, rooms[pick(rooms.size())]), "P"};
                return chance(0.5) ? "K" : "k";
            }
            return menu[pick(menu.size())];
        }
        if (screen == "level-prompt") return level[pick(level.size())];
        if (screen == "hiscore-entry") return name[pick(name.size())];
        return keys::space;
    }

    testing::FakeHost& host_;
    std::vector<std::string> planned_;  // keys of a sequence being typed
    std::mt19937 rng_;
    std::uint64_t budget_;
    std::uint64_t ticks_ = 0;
    std::uint64_t checks_since_tick_ = 0;
    Micros last_time_ = 0;
};

void expect_sane_state(const GameState& s) {
    EXPECT_GE(s.men_left, 0);
    EXPECT_GE(s.score, 0);
    EXPECT_TRUE(std::isfinite(s.hero_x) && std::isfinite(s.hero_y));
}

TEST(Soak, RandomPlayThroughTheWholeGameRunsCleanly) {
    // A folder of its own: builds side by side on one machine run this test at once.
    const testing::TempFolder folder;
    const auto hiscores = folder / "HS.DAT";
    {
        // A table of five zero scores, so that any key taken earns a place and the name
        // entry gets its share of random keys.
        std::ofstream file(hiscores, std::ios::binary);
        for (int place = 0; place < 5; ++place) file << "NOBODY\r\n 0 \r\n";
        file << '\x1a';
    }

    const std::uint64_t budget = soak_ticks();
    std::uint64_t played = 0;
    std::set<std::string> screens;
    for (std::uint32_t run = 0; played < budget; ++run) {
        Machine machine;
        testing::FakeHost host;
        RandomPlayer player(host, 1234 + run, budget - played);
        machine.set_host(&host);
        Game game(machine);
        game.options.hiscore_path = hiscores;
        try {
            run_game(game);  // Esc at the menu ends the program: play another
        } catch (const testing::OutOfInput&) {
        }
        expect_sane_state(game.s);
        played += player.ticks();
        for (const ScreenChange& change : host.screens)
            screens.insert(change.screen + (change.value.empty() ? "" : ":" + change.value));
        if (::testing::Test::HasFailure()) break;
        if (player.ticks() == 0 && run > 100) FAIL() << "runs end without playing";
    }
    // The soak is worth only as much as the screens it reaches.
    for (const char* screen : {"title",        "menu",         "level-prompt", "room:1",
                               "room:2",       "room:3",       "room:4",       "room:5",
                               "room:6",       "restart:1",    "death:caught", "death:long-fall",
                               "death:bottom", "death:oxygen", "gameover",     "hiscore-entry",
                               "table",        "escape",       "halftime:1",   "halftime:5"}) {
        EXPECT_TRUE(screens.count(screen))
            << "the soak never reached " << screen << " in " << played << " ticks";
    }
}

}  // namespace
}  // namespace kib
