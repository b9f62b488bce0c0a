// A game ready for the screens around play, for tests: the game fixture's start-up
// state with a host that feeds keys to poll_key one at a time, records the screens the
// game reports, and ends the run when its keys have run out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/flow.hpp"
#include "platform/font.hpp"
#include "support/game_fixture.hpp"

namespace kib::testing {

// Thrown by the host when the game polls for a key the test has no more of.
struct OutOfInput {};

class KeyFeeder : public Host {
  public:
    // The next key, read by the next poll.
    void key(std::string k) { feed_.push_back({0, std::move(k)}); }
    void keys(const std::vector<std::string>& ks) {
        for (const auto& k : ks) key(k);
    }
    // A key read only after that many polls have found nothing.
    void key_after(int empty_polls, std::string k) { feed_.push_back({empty_polls, std::move(k)}); }
    // The run ends at the poll after that many polls have found nothing.
    void end_after(int empty_polls) { feed_.push_back({empty_polls, std::nullopt}); }

    void check(Machine& machine, CheckPoint where) override {
        if (on_check) on_check(where);
        if (where != CheckPoint::BeforePoll) return;
        if (feed_.empty()) throw OutOfInput{};
        Feed& next = feed_.front();
        if (next.empty_polls > 0) {
            --next.empty_polls;
            return;
        }
        if (!next.key) throw OutOfInput{};
        machine.keyboard.push(*next.key);
        feed_.pop_front();
    }
    void screen_changed(Machine& machine, const ScreenChange& change) override {
        (void)machine;
        screens.push_back(change);
    }

    bool saw_screen(const std::string& screen, const std::string& value = "") const {
        for (const auto& s : screens)
            if (s.screen == screen && (value.empty() || s.value == value)) return true;
        return false;
    }

    std::function<void(CheckPoint)> on_check;  // called at every check, before any feed
    std::vector<ScreenChange> screens;

  private:
    struct Feed {
        int empty_polls = 0;
        std::optional<std::string> key;  // none: the run ends here
    };
    std::deque<Feed> feed_;
};

class ScreenFixture : public GameFixture {
  public:
    ScreenFixture() { m.set_host(&feeder); }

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

    // The text on the graphics screen, read back from its pixels: each 8x8 cell is
    // matched against the glyphs, '?' where none matches.
    std::string screen_text(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length; ++c) text += cell_character(row, c);
        return text;
    }

    // One row of a text-mode page.
    std::string text_row(int page, int row) const {
        const auto& codes = m.video.text_page(page);
        std::string text;
        for (int c = 0; c < text_columns; ++c)
            text += static_cast<char>(codes[(row - 1) * text_columns + c]);
        return text;
    }

    KeyFeeder feeder;

  private:
    char cell_character(int row, int column) const {
        Glyph cell{};
        const int x0 = (column - 1) * 8;
        const int y0 = (row - 1) * 8;
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b)
                if (m.video.read_pixel(x0 + b, y0 + r) != 0)
                    cell[r] = static_cast<std::uint8_t>(cell[r] | (0x80 >> b));
        for (int code = 32; code < 256; ++code)
            if (glyph(static_cast<std::uint8_t>(code)) == cell) return static_cast<char>(code);
        return '?';
    }
};

}  // namespace kib::testing
