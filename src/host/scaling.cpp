// The picture's size and place in a window in each picture mode, the sharp maps and the
// scaler that follows them, and the parts of a frame that changed.
#include "host/scaling.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/font.hpp"
#include "platform/video.hpp"

namespace kib {

namespace {

// The 4:3 picture is 240 rows of window pixels high per 320 columns.
constexpr int corrected_height = 240;
// Changed rows or columns at most this far apart are redrawn as one rectangle.
constexpr int row_gap = 4;
constexpr int column_gap = 16;

// A notice's letters are scaled up by one whole number for each this many picture rows
// (3 in a 1080-line picture, 2 at 720), at least 1.
constexpr int notice_rows_per_glyph_scale = 360;
// In font pixels: the room around the text in its box and between its lines, and the
// least room beside the box.
constexpr int notice_padding = 3;
constexpr int notice_line_gap = 2;
constexpr int notice_margin = 6;
// The foot of the box stands this part of the picture's height above its bottom, clear of
// the rooms' status line.
constexpr int notice_clearance_parts = 12;
constexpr int glyph_size = 8;
constexpr std::uint32_t notice_box_rgb = 0xFF202020;
constexpr std::uint32_t notice_border_rgb = 0xFF808080;
constexpr std::uint32_t notice_text_rgb = 0xFFFFFFFF;

int window_height(PictureMode mode) {
    return mode == PictureMode::square ? screen_height : corrected_height;
}

Rect centred(Size output, Size picture) {
    return {(output.width - picture.width) / 2, (output.height - picture.height) / 2, picture.width,
            picture.height};
}

// The largest picture of shape across:down that fits the output (any size, not whole
// numbers of pixels per screen pixel).
Size largest_of_shape(Size output, int across, int down) {
    const int units = std::min(output.width / across, output.height / down);
    return {units * across, units * down};
}

// How far the integer picture's shape (320a x 200b) is from 4:3, as the fraction
// larger / smaller of 6a and 5b (the shape is 4:3 when 6a = 5b).
struct ShapeError {
    long long larger = 1;
    long long smaller = 1;

    explicit ShapeError(Factors f) {
        const long long wide = 6LL * f.across;
        const long long tall = 5LL * f.down;
        larger = std::max(wide, tall);
        smaller = std::min(wide, tall);
    }
    bool operator<(const ShapeError& other) const {
        return larger * other.smaller < other.larger * smaller;
    }
    bool operator==(const ShapeError& other) const {
        return larger * other.smaller == other.larger * smaller;
    }
};

// Whether the factors give a picture nearer 4:3 than the best so far, or as near and larger.
bool better(Factors candidate, Factors best) {
    const ShapeError error(candidate);
    const ShapeError best_error(best);
    if (error == best_error) return candidate.across * candidate.down > best.across * best.down;
    return error < best_error;
}

// The blend of two pixels, `weight` out of 256 the first's share; alpha from the first.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t rest = whole_weight - weight;
    const std::uint32_t red_blue = ((a & 0xFF00FF) * weight + (b & 0xFF00FF) * rest) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * weight + (b & 0x00FF00) * rest) >> 8;
    return (a & 0xFF000000) | (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

// Two rows blended into a third, `weight` out of 256 the first's share: as blend() does it
// pixel by pixel, here a byte at a time, which the compiler does many bytes at once.
void blend_rows(const std::uint32_t* first, const std::uint32_t* second, int weight,
                std::uint32_t* out, int width) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* to = reinterpret_cast<std::uint8_t*>(out);
    const auto w = static_cast<std::uint16_t>(weight);
    const auto rest = static_cast<std::uint16_t>(whole_weight - weight);
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (std::size_t i = 0; i < bytes; ++i) {
        to[i] = static_cast<std::uint8_t>((a[i] * w + b[i] * rest) >> 8);
    }
}

// A share of `numerator / denominator` out of 256, rounded.
int share(long long numerator, long long denominator) {
    return static_cast<int>((2 * whole_weight * numerator + denominator) / (2 * denominator));
}

// A tap blending `first` by `weight`, as a copy when the weight rounds to all or nothing.
Tap tap_of(int first, int weight) {
    if (weight >= whole_weight) return {first, whole_weight};
    if (weight <= 0) return {first + 1, whole_weight};
    return {first, weight};
}

// The first and last index of `taps` that use any source pixel from `from` to `to`.
std::pair<int, int> taps_using(const std::vector<Tap>& taps, int from, int to) {
    const auto first = std::partition_point(taps.begin(), taps.end(),
                                            [from](const Tap& t) { return t.last() < from; });
    const auto end =
        std::partition_point(first, taps.end(), [to](const Tap& t) { return t.first <= to; });
    return {static_cast<int>(first - taps.begin()), static_cast<int>(end - taps.begin()) - 1};
}

// The runs of set entries, taken together when fewer than `gap` unset ones part them, as
// [first, last] pairs.
std::vector<std::pair<int, int>> runs_of(const std::vector<bool>& set, int gap) {
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        if (!set[static_cast<std::size_t>(i)]) continue;
        if (!runs.empty() && i - runs.back().second <= gap) {
            runs.back().second = i;
        } else {
            runs.emplace_back(i, i);
        }
    }
    return runs;
}

// The text in lines of at most `width` characters, broken at blanks where a word fits,
// cut where it does not.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        std::string_view word =
            text.substr(at, blank == std::string_view::npos ? blank : blank - at);
        at = blank == std::string_view::npos ? text.size() : blank + 1;
        while (!word.empty()) {
            const std::size_t room =
                line.empty() ? width : width - std::min(width, line.size() + 1);
            if (word.size() <= room) {
                if (!line.empty()) line += ' ';
                line += word;
                break;
            }
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            lines.emplace_back(word.substr(0, width));  // a word longer than a line
            word.remove_prefix(width);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void fill(std::uint32_t* picture, int pitch, const Rect& area, std::uint32_t colour) {
    auto* out = reinterpret_cast<std::uint8_t*>(picture);
    for (int y = area.y; y < area.bottom(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
        std::fill(line + area.x, line + area.right(), colour);
    }
}

// The changed rectangles of frames of any kind of pixel.
template <typename Pixel>
std::vector<Rect> changed_pixels(std::span<const Pixel> before, std::span<const Pixel> after,
                                 Size size) {
    const auto width = static_cast<std::size_t>(size.width);
    const auto row_of = [&](std::span<const Pixel> frame, int y) {
        return frame.subspan(static_cast<std::size_t>(y) * width, width);
    };
    std::vector<bool> changed_row(static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y) {
        const auto old_row = row_of(before, y);
        changed_row[static_cast<std::size_t>(y)] =
            std::memcmp(old_row.data(), row_of(after, y).data(), width * sizeof(Pixel)) != 0;
    }
    std::vector<Rect> rects;
    std::vector<bool> changed_column(width);
    for (const auto& [top, bottom] : runs_of(changed_row, row_gap)) {
        std::fill(changed_column.begin(), changed_column.end(), false);
        for (int y = top; y <= bottom; ++y) {
            if (!changed_row[static_cast<std::size_t>(y)]) continue;
            const auto old_row = row_of(before, y);
            const auto new_row = row_of(after, y);
            // From the first difference to the last: the row is known to have one.
            std::size_t first = 0;
            while (old_row[first] == new_row[first]) ++first;
            std::size_t last = width - 1;
            while (old_row[last] == new_row[last]) --last;
            for (std::size_t x = first; x <= last; ++x) {
                if (old_row[x] != new_row[x]) changed_column[x] = true;
            }
        }
        for (const auto& [left, right] : runs_of(changed_column, column_gap)) {
            rects.push_back({left, top, right - left + 1, bottom - top + 1});
        }
    }
    return rects;
}

}  // namespace

Rect intersection(const Rect& a, const Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.right(), b.right());
    const int bottom = std::min(a.bottom(), b.bottom());
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool overlaps(const Rect& a, const Rect& b) {
    return !intersection(a, b).empty();
}

Size window_size(int scale, PictureMode mode) {
    return {screen_width * scale, window_height(mode) * scale};
}

int fitting_scale(Size space, PictureMode mode) {
    const int across = space.width / screen_width;
    const int down = space.height / window_height(mode);
    return std::max(1, std::min(across, down));
}

std::optional<Factors> integer_factors(Size output) {
    const int most_across = output.width / screen_width;
    const int most_down = output.height / screen_height;
    if (most_across < 1 || most_down < 1) return std::nullopt;
    Factors best{most_across, most_down};
    for (int across = 1; across <= most_across; ++across) {
        if (better({across, most_down}, best)) best = {across, most_down};
    }
    for (int down = 1; down <= most_down; ++down) {
        if (better({most_across, down}, best)) best = {most_across, down};
    }
    return best;
}

Size opening_window_size(Size usable_desktop, PictureMode mode) {
    // Nine tenths of the desktop leave room for the window's frame and the desktop's own.
    const Size space{usable_desktop.width * 9 / 10, usable_desktop.height * 9 / 10};
    const Size smallest = window_size(1, mode);
    Size size = largest_of_shape(space, 4, 3);
    if (mode == PictureMode::square) size = largest_of_shape(space, 8, 5);
    if (mode == PictureMode::integer) {
        if (const auto f = integer_factors(space)) {
            size = {screen_width * f->across, screen_height * f->down};
        }
    }
    // A desktop too small for the smallest whole picture still gets that one.
    if (size.width < smallest.width || size.height < smallest.height) return smallest;
    return size;
}

Rect picture_rect(Size output, PictureMode mode) {
    if (output.width <= 0 || output.height <= 0) return {};
    switch (mode) {
        case PictureMode::sharp:
            return centred(output, largest_of_shape(output, 4, 3));
        case PictureMode::integer:
            if (const auto f = integer_factors(output)) {
                return centred(output, {screen_width * f->across, screen_height * f->down});
            }
            return centred(output, largest_of_shape(output, 4, 3));
        case PictureMode::square: {
            const int scale = std::min(output.width / screen_width, output.height / screen_height);
            if (scale >= 1) return centred(output, window_size(scale, mode));
            return centred(output, largest_of_shape(output, 8, 5));
        }
    }
    return {};
}

std::vector<Tap> sharp_map(int source, int destination) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(destination, 0)));
    if (source <= 0) return taps;
    const long long s = source;
    const long long d = destination;
    for (long long i = 0; i < d; ++i) {
        int first = 0;
        int weight = whole_weight;
        if (destination >= source) {
            // Destination pixel i spans source coordinates i s/d to (i + 1) s/d; the edge
            // of source pixel first + 1 lies inside it when (first + 1) d < (i + 1) s.
            first = static_cast<int>(i * s / d);
            const long long edge = (first + 1) * d;  // in destination units times s
            if (edge < (i + 1) * s) weight = share(edge - i * s, s);
        } else {
            // Its centre at source coordinate ((2i + 1) s - d) / 2d, counted from the
            // centre of source pixel 0.
            const long long centre = (2 * i + 1) * s - d;
            first = static_cast<int>(centre / (2 * d));
            weight = whole_weight - share(centre % (2 * d), 2 * d);
        }
        taps[static_cast<std::size_t>(i)] = tap_of(std::min(first, source - 1), weight);
    }
    return taps;
}

void PictureScaler::set_sizes(Size source, Size destination) {
    if (source == source_ && destination == destination_) return;
    source_ = source;
    destination_ = destination;
    columns_ = sharp_map(source.width, destination.width);
    rows_ = sharp_map(source.height, destination.height);
    for (ScaledRow& scaled : scaled_) {
        scaled.row = -1;
        scaled.pixels.resize(static_cast<std::size_t>(std::max(destination.width, 0)));
    }
    source_row_.resize(static_cast<std::size_t>(std::max(source.width, 0)));
}

Rect PictureScaler::destination_of(const Rect& source_part) const {
    const Rect part = intersection(source_part, {0, 0, source_.width, source_.height});
    if (part.empty()) return {};
    const auto [left, right] = taps_using(columns_, part.x, part.right() - 1);
    const auto [top, bottom] = taps_using(rows_, part.y, part.bottom() - 1);
    if (right < left || bottom < top) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

const std::uint32_t* PictureScaler::scaled_row(const PictureRows& source, int row, int keep,
                                               int left, int width) {
    for (const ScaledRow& scaled : scaled_) {
        if (scaled.row == row) return scaled.pixels.data() + left;
    }
    // Rows are asked for in order: of the two held, the one to keep stays, else the lower
    // row is done with.
    std::size_t goes = scaled_[0].row <= scaled_[1].row ? 0 : 1;  // an empty one, or the lower
    if (keep >= 0 && scaled_[goes].row == keep) goes = 1 - goes;
    ScaledRow& slot = scaled_[goes];
    slot.row = row;
    const Tap* taps = columns_.data() + left;
    // The maps run forwards: the part's first and last columns name all it reads.
    const int to = std::min(taps[width - 1].last() + 1, source_.width);
    const std::uint32_t* in = source.row(row, taps[0].first, to, source_row_.data());
    std::uint32_t* out = slot.pixels.data() + left;
    for (int x = 0; x < width; ++x) {
        const Tap tap = taps[x];
        const std::uint32_t pixel = in[tap.first];
        out[x] = tap.copies()
                     ? pixel
                     : blend(pixel, in[tap.first + 1], static_cast<std::uint32_t>(tap.weight));
    }
    return slot.pixels.data() + left;
}

namespace {

// A picture held whole: its rows are read where they are.
class WholePicture : public PictureRows {
  public:
    WholePicture(std::span<const std::uint32_t> pixels, int width)
        : pixels_(pixels), width_(width) {}
    const std::uint32_t* row(int y, int, int, std::uint32_t*) const override {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }

  private:
    std::span<const std::uint32_t> pixels_;
    int width_;
};

}  // namespace

void PictureScaler::scale(std::span<const std::uint32_t> source, std::uint32_t* destination,
                          int pitch, const Rect& part) {
    scale(WholePicture(source, source_.width), destination, pitch, part);
}

void PictureScaler::scale(const PictureRows& source, std::uint32_t* destination, int pitch,
                          const Rect& part) {
    const Rect area = intersection(part, {0, 0, destination_.width, destination_.height});
    if (area.empty()) return;
    // Only the columns of this part are scaled across: what the rows held is stale.
    for (ScaledRow& scaled : scaled_) scaled.row = -1;
    auto* out = reinterpret_cast<std::uint8_t*>(destination);
    const std::size_t bytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
    for (int y = area.y; y < area.bottom(); ++y) {
        auto* line =
            reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch) + area.x;
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        if (tap.copies()) {
            std::memcpy(line, scaled_row(source, tap.first, -1, area.x, area.width), bytes);
            continue;
        }
        const std::uint32_t* upper =
            scaled_row(source, tap.first, tap.first + 1, area.x, area.width);
        const std::uint32_t* lower =
            scaled_row(source, tap.first + 1, tap.first, area.x, area.width);
        blend_rows(upper, lower, tap.weight, line, area.width);
    }
}

std::vector<Rect> changed_rects(std::span<const std::uint32_t> before,
                                std::span<const std::uint32_t> after, Size size) {
    return changed_pixels(before, after, size);
}

std::vector<Rect> changed_rects(std::span<const std::uint8_t> before,
                                std::span<const std::uint8_t> after, Size size) {
    return changed_pixels(before, after, size);
}

NoticeLayout notice_layout(std::string_view text, Size picture) {
    NoticeLayout notice;
    const int scale = std::max(1, picture.height / notice_rows_per_glyph_scale);
    notice.glyph_scale = scale;
    const int cell = glyph_size * scale;
    const int room = picture.width - 2 * (notice_margin + notice_padding) * scale;
    const auto width = static_cast<std::size_t>(std::max(1, room / cell));
    notice.lines = wrapped(text, width);
    if (notice.lines.size() > notice_lines) notice.lines.resize(notice_lines);
    if (notice.lines.empty()) return notice;
    std::size_t longest = 0;
    for (const std::string& line : notice.lines) longest = std::max(longest, line.size());
    const int lines = static_cast<int>(notice.lines.size());
    const Size box{
        static_cast<int>(longest) * cell + 2 * notice_padding * scale,
        lines * cell + (lines - 1) * notice_line_gap * scale + 2 * notice_padding * scale};
    const Rect placed{(picture.width - box.width) / 2,
                      picture.height - picture.height / notice_clearance_parts - box.height,
                      box.width, box.height};
    notice.box = intersection(placed, {0, 0, picture.width, picture.height});
    return notice;
}

void draw_notice(const NoticeLayout& notice, std::uint32_t* picture, int pitch) {
    const Rect& box = notice.box;
    if (box.empty()) return;
    const int scale = notice.glyph_scale;
    fill(picture, pitch, box, notice_border_rgb);
    fill(picture, pitch,
         {box.x + scale, box.y + scale, box.width - 2 * scale, box.height - 2 * scale},
         notice_box_rgb);
    const int cell = glyph_size * scale;
    // The text's first line, placed as the box was before it was clipped.
    const int lines = static_cast<int>(notice.lines.size());
    const int text_height = lines * cell + (lines - 1) * notice_line_gap * scale;
    int top = box.bottom() - notice_padding * scale - text_height;
    for (const std::string& line : notice.lines) {
        int left = box.x + (box.width - static_cast<int>(line.size()) * cell) / 2;
        for (const char ch : line) {
            const Glyph& shape = glyph(static_cast<std::uint8_t>(ch));
            for (int row = 0; row < glyph_size; ++row) {
                for (int column = 0; column < glyph_size; ++column) {
                    if (!glyph_pixel(shape, row, column)) continue;
                    fill(
                        picture, pitch,
                        intersection({left + column * scale, top + row * scale, scale, scale}, box),
                        notice_text_rgb);
                }
            }
            left += cell;
        }
        top += cell + notice_line_gap * scale;
    }
}

}  // namespace kib
