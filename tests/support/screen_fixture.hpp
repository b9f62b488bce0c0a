// A game ready for the screens around play, for tests: the game fixture's start-up
// state, with helpers to run screens one after the other and read their text back.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/flow.hpp"
#include "platform/font.hpp"
#include "support/game_fixture.hpp"

namespace kib::testing {

class ScreenFixture : public GameFixture {
  public:
    // Runs screens from `from` until the dispatcher is about to run `until`.
    Scene run_until(Scene from, Scene until) {
        Scene scene = from;
        for (int screens_run = 0; scene != until; ++screens_run) {
            if (scene == Scene::Exit) throw std::logic_error("the program ended first");
            if (screens_run > 100) throw std::logic_error("too many screens");
            scene = run_scene(g, scene);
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
