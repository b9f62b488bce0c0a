// A game ready for the screens around play, for tests: the game fixture's start-up
// state, with helpers to run screens one after the other and read their text back.
#pragma once

#include <stdexcept>
#include <string>

#include "flow/flow.hpp"
#include "support/game_fixture.hpp"
#include "support/screen_reading.hpp"

namespace kib::testing {

class ScreenFixture : public GameFixture {
  public:
    // Runs screens from `from` until the dispatcher is about to run `until`.
    Screen run_until(Screen from, Screen until) {
        Screen scene = from;
        for (int screens_run = 0; scene != until; ++screens_run) {
            if (scene == Screen::Exit) throw std::logic_error("the program ended first");
            if (screens_run > 100) throw std::logic_error("too many screens");
            scene = run_screen(g, scene);
        }
        return scene;
    }

    // The screen readers, on this game's screen.
    std::string screen_text(int row, int column, int length) const {
        return testing::screen_text(m.video, row, column, length);
    }
    std::string text_row(int page, int row) const { return testing::text_row(m.video, page, row); }
};

}  // namespace kib::testing
