// The window's frame: what changed since the last present, and its rows as the scaler
// asks for them.
#include "host/window_frame.hpp"

#include <algorithm>
#include <span>

namespace kib {

namespace {

constexpr std::uint32_t opaque = 0xFF000000;

}  // namespace

WindowFrame::Look WindowFrame::look_of(const Video& video, Extras extras) {
    Look look{video.mode(), {video.shown_width(), video.shown_height()}, {}};
    if (look.mode == ScreenMode::Graphics) {
        const int background = extras.dark_background ? 0 : video.background_colour();
        look.palette = {opaque | background_rgb(background), opaque | foreground_rgb(1),
                        opaque | foreground_rgb(2), opaque | foreground_rgb(3)};
    }
    return look;
}

std::vector<Rect> WindowFrame::update(const Video& video, Extras extras, bool& whole) {
    const Look look = look_of(video, extras);
    whole = whole || !(look == look_);
    look_ = look;
    const std::optional<CursorBox> cursor = extras.cursor ? cursor_box(video) : std::nullopt;
    std::vector<Rect> changed;
    if (look.mode == ScreenMode::Text) {
        changed = changed_text(video, whole);
    } else {
        // The graphics screen's bytes are compared with those shown.
        text_rgb_ = {};  // not needed until the text screen is shown again
        const std::span<const std::uint8_t> pixels = video.pixels();
        if (!whole) changed = changed_rects(pixels_, pixels, look.size);
        pixels_.assign(pixels.begin(), pixels.end());
    }
    if (!whole && cursor != cursor_) {
        if (cursor_) changed.push_back(cursor_rect(*cursor_));
        if (cursor) changed.push_back(cursor_rect(*cursor));
    }
    cursor_ = cursor;
    if (whole) return {{0, 0, look.size.width, look.size.height}};
    return changed;
}

// The text page's characters are compared with those shown, and the page is drawn again
// only when one of them changed: the cells that changed, in the screen's pixels.
std::vector<Rect> WindowFrame::changed_text(const Video& video, bool whole) {
    const auto& page = video.text_page(video.visible_page());
    std::vector<Rect> changed;
    if (!whole) {
        changed = changed_rects(text_, page, {text_columns, text_rows});
        if (changed.empty()) return changed;
        for (Rect& cells : changed) {
            cells = {cells.x * cursor_cell_size, cells.y * cursor_cell_size,
                     cells.width * cursor_cell_size, cells.height * cursor_cell_size};
        }
    }
    text_.assign(page.begin(), page.end());
    video.render_rgb(text_rgb_);
    return changed;
}

Rect WindowFrame::cursor_rect(const CursorBox& box) {
    return {box.left, box.top, cursor_cell_size, cursor_rows};
}

const std::uint32_t* WindowFrame::row(int y, int from, int to, std::uint32_t* scratch) const {
    const std::size_t start = static_cast<std::size_t>(y) * look_.size.width;
    if (look_.mode == ScreenMode::Graphics) {
        for (int x = from; x < to; ++x) scratch[x] = look_.palette[pixels_[start + x] & 3];
    } else {
        for (int x = from; x < to; ++x) {
            const std::uint8_t* rgb = text_rgb_.data() + 3 * (start + x);
            scratch[x] = opaque | static_cast<std::uint32_t>(rgb[0]) << 16 |
                         static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
        }
    }
    if (cursor_) {
        const Rect box = cursor_rect(*cursor_);
        const int left = std::max(from, box.x);
        const int right = std::min(to, box.right());
        if (y >= box.y && y < box.bottom() && left < right) {
            std::fill(scratch + left, scratch + right, opaque | cursor_->rgb);
        }
    }
    return scratch;
}

}  // namespace kib
