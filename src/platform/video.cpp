// The colour graphics adapter: one byte per pixel in graphics mode, character codes in
// the four text pages, and everything the game draws and prints on top of them.
#include "platform/video.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "platform/fault.hpp"
#include "platform/font.hpp"
#include "platform/video_internals.hpp"

namespace kib {

using namespace video_internals;

namespace {

constexpr std::uint8_t blank = 32;

constexpr std::array<std::uint32_t, 16> standard_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr std::array<std::uint32_t, 4> foreground_colours = {0x000000, 0x55FFFF, 0xFF55FF,
                                                             0xFFFFFF};

// The checks shared by the line and box calls.
void check_drawing(std::string_view name, int x1, int y1, int x2, int y2, int colour) {
    if (!is_colour(colour)) call_fault(name, {x1, y1, x2, y2, colour}, "colour must be 0 to 3");
    if (!is_coordinate(x1) || !is_coordinate(y1) || !is_coordinate(x2) || !is_coordinate(y2)) {
        call_fault(name, {x1, y1, x2, y2, colour}, "coordinate out of range");
    }
}

// Drawing needs the graphics mode.
[[noreturn]] void not_in_graphics(std::string_view name, std::initializer_list<int> args) {
    call_fault(name, args, "the screen is not in graphics mode");
}

void check_graphics(ScreenMode mode, std::string_view name, std::initializer_list<int> args) {
    if (mode != ScreenMode::Graphics) not_in_graphics(name, args);
}

// Every pixel of the Bresenham line from (x1, y1) to (x2, y2), both ends included, the
// error term starting at half the major distance. Only on-screen pixels are handed on.
template <typename Plot>
void for_each_line_pixel(int x1, int y1, int x2, int y2, Plot&& plot) {
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy;
    const int minor = x_major ? dy : dx;
    int error = major / 2;
    int x = x1;
    int y = y1;
    for (int step = 0; step <= major; ++step) {
        if (on_screen(x, y)) plot(x, y);
        error -= minor;
        if (error < 0) {
            error += major;
            if (x_major) {
                y += sy;
            } else {
                x += sx;
            }
        }
        if (x_major) {
            x += sx;
        } else {
            y += sy;
        }
    }
}

struct Span {
    int first;
    int last;
    bool empty() const { return first > last; }
};

Span clipped(int a, int b, int size) {
    return {std::max(std::min(a, b), 0), std::min(std::max(a, b), size - 1)};
}

// Images are put a machine word of the screen at a time: a row of an image is combined
// with the screen eight pixels at a time, each word masked to the image's pixels in it, the
// screen's other pixels in the word kept as they were. The pixels of a word lie in its bytes
// from the lowest up, as on the PC.
static_assert(std::endian::native == std::endian::little);
using Word = std::uint64_t;
constexpr int word_pixels = sizeof(Word);

Word load_word(const std::uint8_t* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The low n bytes of a word (1 to 8) all ones.
Word low_bytes(int n) {
    return n >= word_pixels ? ~Word{0} : (Word{1} << (8 * n)) - 1;
}

// One word of the screen at target: the pixels where the mask is set get the action's
// rule applied with the image's pixels, the others stay.
template <typename Combine>
void combine_word(std::uint8_t* target, Word pixels, Word mask, Combine& combine) {
    Word screen = load_word(target);
    screen = (screen & ~mask) | (combine(screen, pixels) & mask);
    std::memcpy(target, &screen, sizeof screen);
}

// The n pixels (1 to 7) of a row at p whose image (from first on) holds fewer than eight
// bytes from p on: the eight bytes that end with the row's last pixel, moved down to the
// word's low bytes, or byte by byte in an image of fewer than eight pixels.
Word load_short_row(const std::uint8_t* first, const std::uint8_t* p, int n) {
    if (p + n - first >= word_pixels) {
        return load_word(p + n - word_pixels) >> (8 * (word_pixels - n));
    }
    Word pixels = 0;
    for (int i = 0; i < n; ++i) pixels |= Word{p[i]} << (8 * i);
    return pixels;
}

// Every row of the image at (x, y). A row is whole words of eight pixels from x on; what is
// left of it, when it is wider than a word, is put as the word that ends with its last
// pixel, masked to the pixels not yet put. A row narrower than a word is one word from x
// on, or at the end of the screen the word that ends with the screen's last pixel; its
// pixels are the eight bytes from the row's start, those past the row left out by the
// mask, but for the last rows, which have fewer than eight bytes of the image left. The
// image's size is read once: the screen is bytes, and a store through a byte pointer could
// change it as far as the compiler knows. Back is how far the word of a narrow row starts
// before x (at the screen's right edge), or how far the last word of a wide row starts
// before the row's end. The actors of play are 7x12 images: that size is known when
// compiling, so their rows are one word each, put one after another with no loop.
template <typename Combine, typename Width, typename Height, typename Back>
void put_sized_rows(std::uint8_t* screen, int x, int y, const Image& image, Combine combine,
                    Width width, Height height, Back back) {
    const int whole_words = width / word_pixels;
    const int left = width % word_pixels;
    const int last = width < word_pixels ? -back : width - word_pixels;
    const Word last_mask =
        width < word_pixels ? low_bytes(width) << (8 * back) : ~low_bytes(word_pixels - left);
    const int short_rows =
        width < word_pixels ? std::min<int>(height, (word_pixels - 1) / width) : 0;
    const std::uint8_t* const first = image.pixels.data();
    const std::uint8_t* source = first;
    std::uint8_t* target = screen + y * screen_width + x;
    // A row given its last (or only) word of pixels.
    const auto put_row = [&](Word last_pixels) {
        for (int word = 0; word < whole_words; ++word) {
            const int column = word * word_pixels;
            combine_word(target + column, load_word(source + column), ~Word{0}, combine);
        }
        if (left != 0) combine_word(target + last, last_pixels, last_mask, combine);
        source += width;
        target += screen_width;
    };
    const auto last_word = [&] {
        return width >= word_pixels ? load_word(source + last) : load_word(source) << (8 * back);
    };
    int row = 0;
    for (; row < height - short_rows; ++row) put_row(last_word());
    for (; row < height; ++row) put_row(load_short_row(first, source, width) << (8 * back));
}

template <typename Combine>
void put_any_rows(std::uint8_t* screen, int x, int y, const Image& image, Combine combine) {
    const int width = image.width;
    const int left = width % word_pixels;
    const int back =
        width < word_pixels ? std::max(0, x + word_pixels - screen_width) : word_pixels - left;
    put_sized_rows(screen, x, y, image, combine, width, image.height, back);
}

// PRESET's image inverted: 3 - i for each pixel, which for the pixels 0 to 3 is 3 XOR i.
Word inverted(Word pixels) {
    constexpr Word threes = 0x0303030303030303;
    return threes ^ pixels;
}

bool well_formed(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

bool fits_on_screen(int x, int y, const Image& image) {
    return x >= 0 && y >= 0 && x <= screen_width - image.width && y <= screen_height - image.height;
}

// Why an image cannot be put there. Kept apart, so that the put itself holds only the tests.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_put(ScreenMode mode, int x, int y,
                                                       const Image& image) {
    check_graphics(mode, "put_image", {x, y});
    if (!well_formed(image)) call_fault("put_image", {x, y}, "the image holds no picture");
    call_fault("put_image", {x, y},
               "image " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                   " does not fit on the screen");
}

// Each glyph row's eight pixels as one word, by the row's bits: white (3) where a bit is
// set, the leftmost pixel (bit 7) in the lowest byte.
constexpr std::array<Word, 256> glyph_rows = [] {
    std::array<Word, 256> rows{};
    for (unsigned bits = 0; bits < rows.size(); ++bits) {
        for (int column = 0; column < 8; ++column) {
            if ((bits & (0x80U >> column)) != 0) rows[bits] |= Word{3} << (8 * column);
        }
    }
    return rows;
}();

void store_rgb(std::uint8_t* out, std::uint32_t rgb) {
    out[0] = static_cast<std::uint8_t>(rgb >> 16);
    out[1] = static_cast<std::uint8_t>(rgb >> 8);
    out[2] = static_cast<std::uint8_t>(rgb);
}

}  // namespace

namespace video_internals {

namespace {

// "draw_line(1, 2, 3, 4, 5)".
std::string call_text(std::string_view name, std::initializer_list<int> args) {
    std::string text(name);
    text += '(';
    const char* separator = "";
    for (int arg : args) {
        text += separator;
        text += std::to_string(arg);
        separator = ", ";
    }
    return text + ')';
}

}  // namespace

void call_fault(std::string_view name, std::initializer_list<int> args, std::string_view what) {
    throw MachineFault(call_text(name, args) + ": " + std::string(what));
}

void quoted_call_fault(std::string_view name, std::string_view argument, std::string_view what) {
    throw MachineFault(std::string(name) + "(\"" + std::string(argument) +
                       "\"): " + std::string(what));
}

// A line in one colour. Level and upright lines, the most common by far (platforms, beams,
// rails), are painted as clipped runs; they hold the same pixels as the stepped line.
void paint_line(std::uint8_t* screen, int x1, int y1, int x2, int y2, std::uint8_t value) {
    if (y1 == y2) {
        const Span run = clipped(x1, x2, screen_width);
        if (y1 < 0 || y1 >= screen_height || run.empty()) return;
        std::uint8_t* row = screen + y1 * screen_width;
        std::fill(row + run.first, row + run.last + 1, value);
    } else if (x1 == x2) {
        if (x1 < 0 || x1 >= screen_width) return;
        const Span run = clipped(y1, y2, screen_height);
        for (int y = run.first; y <= run.last; ++y) screen[y * screen_width + x1] = value;
    } else {
        for_each_line_pixel(x1, y1, x2, y2,
                            [&](int x, int y) { screen[y * screen_width + x] = value; });
    }
}

}  // namespace video_internals

std::uint32_t background_rgb(int colour) {
    if (colour < 0 || colour > 15) call_fault("background_rgb", {colour}, "no such colour");
    return standard_colours[colour];
}

std::uint32_t foreground_rgb(int colour) {
    if (colour < 1 || colour > 3) call_fault("foreground_rgb", {colour}, "no such colour");
    return foreground_colours[colour];
}

Video::Video() {
    for (auto& page : text_) page.fill(blank);
}

int Video::columns() const {
    return mode_ == ScreenMode::Graphics ? graphics_columns : text_columns;
}

int Video::shown_width() const {
    return mode_ == ScreenMode::Graphics ? screen_width : 2 * screen_width;
}

void Video::set_screen_mode(ScreenMode mode, int active_page, int visible_page) {
    const int pages = mode == ScreenMode::Graphics ? 1 : text_pages;
    if (active_page < 0 || active_page >= pages || visible_page < 0 || visible_page >= pages) {
        const std::string call =
            std::string("set_screen_mode(") + (mode == ScreenMode::Graphics ? "graphics" : "text") +
            ", " + std::to_string(active_page) + ", " + std::to_string(visible_page) + ")";
        throw MachineFault(call + ": no such page in this mode");
    }
    const bool entering = mode != mode_;
    if (mode == ScreenMode::Graphics) {
        graphics_.fill(0);
    } else if (entering) {
        for (auto& page : text_) page.fill(blank);
    }
    if (entering || mode == ScreenMode::Graphics) {
        cursor_row_ = 1;
        cursor_column_ = 1;
    }
    mode_ = mode;
    active_page_ = active_page;
    visible_page_ = visible_page;
    cursor_x_ = screen_width / 2;
    cursor_y_ = screen_height / 2;
    changed_visible();
}

void Video::set_background_colour(int colour) {
    if (colour < 0 || colour > 15) {
        call_fault("set_background_colour", {colour}, "colour must be 0 to 15");
    }
    if (colour == background_) return;
    background_ = colour;
    if (mode_ == ScreenMode::Graphics && !hold_background_black_) changed_visible();
}

void Video::set_hold_background_black(bool hold) {
    if (hold == hold_background_black_) return;
    hold_background_black_ = hold;
    if (mode_ == ScreenMode::Graphics && background_ != 0) changed_visible();
}

void Video::clear_screen() {
    if (mode_ == ScreenMode::Graphics) {
        graphics_.fill(0);
        changed_visible();
    } else {
        text_[active_page_].fill(blank);
        changed_page(active_page_);
    }
    cursor_row_ = 1;
    cursor_column_ = 1;
}

void Video::plot(int x, int y, int colour) {
    if (on_screen(x, y)) graphics_[y * screen_width + x] = static_cast<std::uint8_t>(colour);
}

void Video::set_pixel(int x, int y, int colour) {
    check_graphics(mode_, "set_pixel", {x, y, colour});
    if (!is_colour(colour)) call_fault("set_pixel", {x, y, colour}, "colour must be 0 to 3");
    if (!is_coordinate(x) || !is_coordinate(y)) {
        call_fault("set_pixel", {x, y, colour}, "coordinate out of range");
    }
    plot(x, y, colour);
    cursor_x_ = x;
    cursor_y_ = y;
    changed_visible();
}

void Video::refuse_read(int x, int y) {
    not_in_graphics("read_pixel", {x, y});
}

void Video::draw_line(int x1, int y1, int x2, int y2, int colour) {
    check_graphics(mode_, "draw_line", {x1, y1, x2, y2, colour});
    check_drawing("draw_line", x1, y1, x2, y2, colour);
    paint_line(graphics_.data(), x1, y1, x2, y2, static_cast<std::uint8_t>(colour));
    cursor_x_ = x2;
    cursor_y_ = y2;
    changed_visible();
}

void Video::draw_box(int x1, int y1, int x2, int y2, int colour) {
    check_graphics(mode_, "draw_box", {x1, y1, x2, y2, colour});
    check_drawing("draw_box", x1, y1, x2, y2, colour);
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const Span across = clipped(left, right, screen_width);
    const Span down = clipped(top, bottom, screen_height);
    for (int x = across.first; x <= across.last; ++x) {
        plot(x, top, colour);
        plot(x, bottom, colour);
    }
    for (int y = down.first; y <= down.last; ++y) {
        plot(left, y, colour);
        plot(right, y, colour);
    }
    cursor_x_ = x2;
    cursor_y_ = y2;
    changed_visible();
}

void Video::fill_box(int x1, int y1, int x2, int y2, int colour) {
    check_graphics(mode_, "fill_box", {x1, y1, x2, y2, colour});
    check_drawing("fill_box", x1, y1, x2, y2, colour);
    const Span across = clipped(x1, x2, screen_width);
    const Span down = clipped(y1, y2, screen_height);
    if (!across.empty()) {
        for (int y = down.first; y <= down.last; ++y) {
            auto* row = graphics_.data() + y * screen_width;
            std::fill(row + across.first, row + across.last + 1, static_cast<std::uint8_t>(colour));
        }
    }
    cursor_x_ = x2;
    cursor_y_ = y2;
    changed_visible();
}

Image Video::capture_image(int x1, int y1, int x2, int y2) const {
    check_graphics(mode_, "capture_image", {x1, y1, x2, y2});
    if (!on_screen(x1, y1) || !on_screen(x2, y2)) {
        call_fault("capture_image", {x1, y1, x2, y2}, "the rectangle is not on the screen");
    }
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    Image image;
    image.width = std::abs(x2 - x1) + 1;
    image.height = std::abs(y2 - y1) + 1;
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    for (int y = top; y < top + image.height; ++y) {
        const auto* row = graphics_.data() + y * screen_width + left;
        image.pixels.insert(image.pixels.end(), row, row + image.width);
    }
    return image;
}

// An actor's rows are words from x on, its last row the word that ends with its last
// pixel: the image's 84 bytes hold no eighth one after it.
void Video::xor_actor(int x, int y, const Image& image) {
    static_assert(actor_row_bytes == word_pixels && actor_width < word_pixels &&
                  actor_height * actor_width >= word_pixels);
    put_sized_rows(
        graphics_.data(), x, y, image, [](Word s, Word i) { return s ^ i; },
        std::integral_constant<int, actor_width>{}, std::integral_constant<int, actor_height>{},
        std::integral_constant<int, 0>{});
    changed_visible();
}

void Video::put_any_image(int x, int y, const Image& image, PutAction action) {
    // DEPARTURE(machine-faults): an image that does not fit on the screen is a MachineFault.
    if (mode_ != ScreenMode::Graphics || !well_formed(image) || !fits_on_screen(x, y, image)) {
        refuse_put(mode_, x, y, image);
    }
    std::uint8_t* screen = graphics_.data();
    switch (action) {
        case PutAction::Xor:
            put_any_rows(screen, x, y, image, [](Word s, Word i) { return s ^ i; });
            break;
        case PutAction::Pset:
            put_any_rows(screen, x, y, image, [](Word, Word i) { return i; });
            break;
        case PutAction::Preset:
            put_any_rows(screen, x, y, image, [](Word, Word i) { return inverted(i); });
            break;
        case PutAction::Or:
            put_any_rows(screen, x, y, image, [](Word s, Word i) { return s | i; });
            break;
        case PutAction::And:
            put_any_rows(screen, x, y, image, [](Word s, Word i) { return s & i; });
            break;
    }
    changed_visible();
}

void Video::set_text_position(std::optional<int> row, std::optional<int> column,
                              std::optional<Cursor> cursor) {
    const int rows = mode_ == ScreenMode::Graphics ? graphics_rows : text_rows;
    if ((row && (*row < 1 || *row > rows)) || (column && (*column < 1 || *column > columns()))) {
        call_fault("set_text_position",
                   {row.value_or(cursor_row_), column.value_or(cursor_column_)},
                   "no such text cell");
    }
    const bool was_shown = cursor_visible_;
    if (row) cursor_row_ = *row;
    if (column) cursor_column_ = *column;
    if (cursor) cursor_visible_ = *cursor == Cursor::Shown;
    if (was_shown || cursor_visible_) changed_visible();  // the host draws the cursor
}

void Video::new_line() {
    cursor_column_ = 1;
    const int rows = mode_ == ScreenMode::Graphics ? graphics_rows : text_rows;
    if (cursor_row_ < rows) ++cursor_row_;  // the screen never scrolls
}

void Video::put_character(std::uint8_t code) {
    if (cursor_column_ > columns()) new_line();
    if (mode_ == ScreenMode::Graphics) {
        const Glyph& shape = glyph(code);
        const int left = 8 * (cursor_column_ - 1);
        const int top = 8 * (cursor_row_ - 1);
        for (int row = 0; row < 8; ++row) {
            std::memcpy(graphics_.data() + (top + row) * screen_width + left,
                        &glyph_rows[shape[row]], sizeof(Word));
        }
    } else {
        text_[active_page_][(cursor_row_ - 1) * text_columns + cursor_column_ - 1] = code;
    }
    ++cursor_column_;
}

void Video::print_text(std::string_view text, LineEnd end) {
    const auto room_left = static_cast<std::size_t>(std::max(columns() - cursor_column_ + 1, 0));
    if (cursor_column_ > 1 && text.size() > room_left) new_line();
    for (char c : text) put_character(static_cast<std::uint8_t>(c));
    if (end == LineEnd::NewLine) new_line();
    if (mode_ == ScreenMode::Graphics) {
        if (!text.empty()) changed_visible();
    } else if (!text.empty()) {
        changed_page(active_page_);
    }
}

void Video::print_number(float value, LineEnd end) {
    print_text(format_number(value), end);
}

void Video::print_formatted(std::string_view format, const std::vector<FormatValue>& values,
                            LineEnd end) {
    print_text(format_using(format, values), end);
}

void Video::render_rgb(std::vector<std::uint8_t>& rgb) const {
    const int width = shown_width();
    rgb.resize(static_cast<std::size_t>(width) * screen_height * 3);
    std::uint8_t* out = rgb.data();
    if (mode_ == ScreenMode::Graphics) {
        std::array<std::uint32_t, 4> palette = foreground_colours;
        palette[0] = background_rgb(hold_background_black_ ? 0 : background_);
        for (std::uint8_t pixel : graphics_) {
            store_rgb(out, palette[pixel & 3]);
            out += 3;
        }
        return;
    }
    const auto& page = text_[visible_page_];
    for (int y = 0; y < screen_height; ++y) {
        for (int column = 0; column < text_columns; ++column) {
            const Glyph& shape = glyph(page[(y / 8) * text_columns + column]);
            for (int x = 0; x < 8; ++x) {
                store_rgb(out, glyph_pixel(shape, y % 8, x) ? text_mode_foreground
                                                            : text_mode_background);
                out += 3;
            }
        }
    }
}

}  // namespace kib
