// Fitting the machine's picture into a window: the window's size at a whole-number scale,
// where the picture goes in each picture mode (the old pixels were taller than wide), the
// sharp scaler that shows it there, and the parts of a frame that changed since the last.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

// How the window and browser hosts show the picture (--picture).
enum class PictureMode {
    sharp,    // whole-number scaled up, then smoothly down to exact 4:3 (the default)
    integer,  // the largest whole-number scales across and down nearest 4:3
    square,   // square pixels (--no-aspect)
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }  // one past the last column
    int bottom() const { return y + height; }
};

// The part two rectangles share (empty when they do not meet).
Rect intersection(const Rect& a, const Rect& b);
bool overlaps(const Rect& a, const Rect& b);

// The window at a whole-number scale: 320s wide, 240s high with the 4:3 correction (each
// row 1.2 times as tall as a column is wide), 200s high with square pixels.
Size window_size(int scale, PictureMode mode);

// The largest whole-number window scale that fits the space (at least 1).
int fitting_scale(Size space, PictureMode mode);

// The integer picture's scales: `across` window pixels for each of the 320 columns of the
// graphics screen and `down` for each of its 200 rows.
struct Factors {
    int across = 0;
    int down = 0;
    bool operator==(const Factors&) const = default;
};

// The integer picture's scales for an output: of the pairs that fit and fill the output
// one way (across as large as it allows, or down as large as it allows), the pair whose
// shape is nearest 4:3, counted as the factor by which it is too wide or too tall; of two
// equally near, the larger. Nothing when the output is smaller than 320x200.
std::optional<Factors> integer_factors(Size output);

// The window at start when no scale and no remembered size apply: for sharp and square,
// the largest picture of their shape (4:3, 8:5) that fits in 90 % of the desktop's usable
// width and height; for integer, the picture at the integer factors that fit there, and
// the window that picture's size, with no bars.
Size opening_window_size(Size usable_desktop, PictureMode mode);

// Where the picture goes in an output of that size (in pixels, not window points),
// centred, the rest black. sharp: the largest exact 4:3 rectangle; integer: the picture at
// integer_factors; square: the largest whole-number scale of 320x200. An output too small
// for whole numbers gets the picture shrunk to fit, keeping its shape. The text screen
// (640x200) is shown in the same rectangle as the graphics screen.
Rect picture_rect(Size output, PictureMode mode);

// One destination column (or row) of a scaled line: source pixel `first`, blended with
// `first + 1` when `weight`, first's share out of 256, is less than 256.
struct Tap {
    int first = 0;
    int weight = 256;
    bool operator==(const Tap&) const = default;
    bool copies() const { return weight == 256; }
    int last() const { return copies() ? first : first + 1; }
};
inline constexpr int whole_weight = 256;

// How `source` pixels are spread over `destination` pixels. Enlarging, as if each source
// pixel were repeated by a large whole number and the result smoothly scaled down: every
// source pixel covers exactly destination/source destination pixels, so each destination
// pixel is a copy of one source pixel or, at the edge between two, their blend by the
// share of it each covers. Shrinking: the two source pixels nearest the destination
// pixel's centre, blended by distance.
std::vector<Tap> sharp_map(int source, int destination);

// A picture the scaler reads a row at a time, so that nobody needs to hold a copy of the
// whole picture at 32 bits a pixel.
class PictureRows {
  public:
    virtual ~PictureRows() = default;
    // Row `y` as 0xAARRGGBB pixels, at least its columns `from` to `to - 1`: a pointer to
    // its column 0, either into the picture itself or into `scratch` (room for the whole
    // row), which it may fill from `from` to `to - 1` only.
    virtual const std::uint32_t* row(int y, int from, int to, std::uint32_t* scratch) const = 0;
};

// Scales a picture of 0xAARRGGBB pixels into a destination through sharp maps across and
// down, a part at a time.
class PictureScaler {
  public:
    // Rebuilds the maps when the sizes change; cheap when they do not.
    void set_sizes(Size source, Size destination);
    Size source() const { return source_; }
    Size destination() const { return destination_; }

    // The destination pixels whose colour depends on any of the source pixels of the
    // rectangle (empty when none does).
    Rect destination_of(const Rect& source_part) const;

    // Writes the part of the scaled picture inside `part` (destination coordinates,
    // clipped to the destination). `destination` is pixel (0, 0) of the destination
    // picture and pitch its bytes per row; nothing outside the part is touched.
    void scale(const PictureRows& source, std::uint32_t* destination, int pitch, const Rect& part);
    // The same for a picture held whole, row by row.
    void scale(std::span<const std::uint32_t> source, std::uint32_t* destination, int pitch,
               const Rect& part);

  private:
    // Source row `row` scaled across for destination columns left to left + width - 1,
    // keeping the held row `keep` (or -1) where it is.
    const std::uint32_t* scaled_row(const PictureRows& source, int row, int keep, int left,
                                    int width);

    Size source_;
    Size destination_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Two source rows scaled across, for the destination rows that show or blend them.
    struct ScaledRow {
        int row = -1;
        std::vector<std::uint32_t> pixels;
    };
    ScaledRow scaled_[2];
    std::vector<std::uint32_t> source_row_;  // room for one source row
};

// The rectangles of a frame (width x height pixels, row by row) whose pixels differ from
// the frame before: runs of changed rows, each split across where its changed columns
// leave a wide gap. Nearby runs are taken together, since each rectangle costs a little
// of its own. Nothing when the frames are equal. Pixels of 32 bits, or the graphics
// screen's bytes.
std::vector<Rect> changed_rects(std::span<const std::uint32_t> before,
                                std::span<const std::uint32_t> after, Size size);
std::vector<Rect> changed_rects(std::span<const std::uint8_t> before,
                                std::span<const std::uint8_t> after, Size size);

// A host notice over the picture: the lines its text is wrapped into (at blanks where it
// can, clipped to three lines), its box in the picture's pixels, centred across and
// standing a little above the bottom, and the whole-number scale of its 8x8 letters.
struct NoticeLayout {
    std::vector<std::string> lines;
    Rect box;
    int glyph_scale = 1;
};
inline constexpr int notice_lines = 3;

// Where a notice goes in a picture of that size; an empty box for an empty text.
NoticeLayout notice_layout(std::string_view text, Size picture);

// Draws the notice into the picture (pixel (0, 0) and bytes per row): a dark box, light
// letters of the game's own font. Nothing outside the box is touched.
void draw_notice(const NoticeLayout& notice, std::uint32_t* picture, int pitch);

}  // namespace kib
