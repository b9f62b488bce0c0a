// The screen services of a PC colour graphics adapter: a 320x200 four-colour
// graphics mode with a 40x25 text overlay, and an 80x25 text mode with four
// display pages. Everything the game draws goes through here, and every
// collision test of the game reads the pixels back from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/number_format.hpp"

namespace kib {

inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;

// A pixel of the graphics screen.
inline bool on_screen(int x, int y) {
    return x >= 0 && x < screen_width && y >= 0 && y < screen_height;
}
inline constexpr int graphics_rows = 25;
inline constexpr int graphics_columns = 40;
inline constexpr int text_rows = 25;
inline constexpr int text_columns = 80;
inline constexpr int text_pages = 4;

// A captured rectangle of 2-bit pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height values 0..3

    std::uint8_t at(int column, int row) const { return pixels[row * width + column]; }
    bool operator==(const Image&) const = default;
};

enum class PutAction { Xor, Pset, Preset, Or, And };

enum class LineEnd { Keep, NewLine };  // keep the cursor after the text, or end the line

enum class ScreenMode { Graphics, Text };

enum class Cursor { Hidden, Shown };  // the text cursor

class Video {
  public:
    Video();

    // --- modes and colours ---
    // Graphics: 320x200, four colours, screen cleared. Text: 80x25 with the page written
    // to (active) and the page shown (visible) chosen separately, 0..3. Switching into a
    // mode clears it; choosing other pages of text mode keeps their contents.
    void set_screen_mode(ScreenMode mode, int active_page = 0, int visible_page = 0);
    ScreenMode mode() const { return mode_; }
    int active_page() const { return active_page_; }
    int visible_page() const { return visible_page_; }

    // Background colour 0..15 (the 16 standard PC colours). Colours 1..3 are always the
    // cyan, magenta, white set.
    void set_background_colour(int colour);
    int background_colour() const { return background_; }
    // While held, the screen shows background colour 0 whatever colour was set; the
    // colour set is still recorded. Keeps the room-4 award show from flashing.
    void set_hold_background_black(bool hold);
    bool background_held_black() const { return hold_background_black_; }

    // Colour 0 everywhere (text mode: blanks on the active page). Text cursor to (1, 1).
    // Text output never scrolls: a line ended on row 25 goes on at column 1 of row 25.
    void clear_screen();

    // --- pixels, lines, boxes (graphics mode) ---
    void set_pixel(int x, int y, int colour = 3);  // also moves the draw cursor
    // 0..3, or -1 off the screen. Every collision test of play reads pixels: inline.
    int read_pixel(int x, int y) const {
        if (mode_ != ScreenMode::Graphics) refuse_read(x, y);
        if (!on_screen(x, y)) return -1;
        return graphics_[y * screen_width + x];
    }
    void draw_line(int x1, int y1, int x2, int y2, int colour = 3);
    void draw_box(int x1, int y1, int x2, int y2, int colour = 3);
    void fill_box(int x1, int y1, int x2, int y2, int colour = 3);

    Image capture_image(int x1, int y1, int x2, int y2) const;
    // The whole image must lie on the screen.
    void put_image(int x, int y, const Image& image, PutAction action = PutAction::Xor) {
        if (action == PutAction::Xor && mode_ == ScreenMode::Graphics && actor_put(x, y, image)) {
            xor_actor(x, y, image);
        } else {
            put_any_image(x, y, image, action);
        }
    }

    // The draw-command language: U D L R E F G H moves, C colour, counts, ';' separators.
    void run_draw_string(std::string_view commands);
    int draw_colour() const { return draw_colour_; }

    // --- text ---
    // Row 1..25, column 1..40 (graphics) or 1..80 (text mode), and whether the cursor
    // shows; any may be left out.
    void set_text_position(std::optional<int> row, std::optional<int> column,
                           std::optional<Cursor> cursor = std::nullopt);
    void set_cursor_visible(bool visible) {
        set_text_position(std::nullopt, std::nullopt, visible ? Cursor::Shown : Cursor::Hidden);
    }
    // After a character in the last column the cursor waits one past it (41 or 81);
    // the next character then goes to column 1 of the next row.
    int get_text_column() const { return cursor_column_; }
    int text_row() const { return cursor_row_; }
    bool cursor_visible() const { return cursor_visible_; }

    void print_text(std::string_view text, LineEnd end = LineEnd::Keep);
    void print_number(float value, LineEnd end = LineEnd::Keep);
    void print_formatted(std::string_view format, const std::vector<FormatValue>& values,
                         LineEnd end = LineEnd::Keep);

    // --- what the hosts show ---
    const std::array<std::uint8_t, screen_width * screen_height>& pixels() const {
        return graphics_;
    }
    // The character codes (code page 437) of a text page, row by row.
    const std::array<std::uint8_t, text_columns * text_rows>& text_page(int page) const {
        return text_[page];
    }
    // Bumped by every change to what the visible screen shows, the text cursor included.
    std::uint64_t generation() const { return generation_; }

    // The visible screen as RGB: 320x200 in graphics mode, 640x200 in text mode.
    int shown_width() const;
    int shown_height() const { return screen_height; }
    void render_rgb(std::vector<std::uint8_t>& rgb) const;  // 3 bytes a pixel, no cursor

  private:
    // The actors of play are 7x12 images, each put with XOR twice a tick to move it. Away
    // from the screen's right edge every row of one is the machine word of the screen from
    // x on: one test of the size and the place tells those puts, inline, and they go
    // straight to their rows. Any other put takes the general way, with its checks.
    static constexpr int actor_width = 7;
    static constexpr int actor_height = 12;
    static constexpr int actor_row_bytes = 8;  // the word of the screen a row is put as
    static bool actor_put(int x, int y, const Image& image) {
        return image.width == actor_width && image.height == actor_height &&
               image.pixels.size() == std::size_t{actor_width * actor_height} && x >= 0 && y >= 0 &&
               x <= screen_width - actor_row_bytes && y <= screen_height - actor_height;
    }
    void xor_actor(int x, int y, const Image& image);
    void put_any_image(int x, int y, const Image& image, PutAction action);

    [[noreturn, gnu::cold]] static void refuse_read(int x, int y);  // a read in text mode
    void plot(int x, int y, int colour);                            // clipped
    void put_character(std::uint8_t code);
    void new_line();
    int columns() const;
    void changed_visible() { ++generation_; }
    void changed_page(int page) {
        if (page == visible_page_) ++generation_;
    }

    ScreenMode mode_ = ScreenMode::Text;
    int active_page_ = 0;
    int visible_page_ = 0;
    int background_ = 0;
    bool hold_background_black_ = false;
    // Aligned for the drawing calls that work a machine word of pixels at a time.
    alignas(8) std::array<std::uint8_t, screen_width * screen_height> graphics_{};
    std::array<std::array<std::uint8_t, text_columns * text_rows>, text_pages> text_{};
    int cursor_x_ = 0;  // draw cursor
    int cursor_y_ = 0;
    int draw_colour_ = 3;
    int cursor_row_ = 1;  // text cursor
    int cursor_column_ = 1;
    bool cursor_visible_ = false;
    std::uint64_t generation_ = 0;
};

// The 16 standard PC colours as 0xRRGGBB, and the three foreground colours.
std::uint32_t background_rgb(int colour);
std::uint32_t foreground_rgb(int colour);  // 1 cyan, 2 magenta, 3 white
inline constexpr std::uint32_t text_mode_foreground = 0xAAAAAA;
inline constexpr std::uint32_t text_mode_background = 0x000000;

}  // namespace kib
