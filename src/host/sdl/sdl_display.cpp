// The SDL window: its size from the desktop, full screen, the frame built with the
// cursor over it, and the scaled copy presented in the window surface.
#include "host/sdl/sdl_display.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "host/cursor.hpp"
#include "host/sdl/window_icon.hpp"

namespace kib {

namespace {

constexpr const char* title = "Moppler Kib";
constexpr const char* paused_title = "Moppler Kib (paused)";
// Room left for the window's title bar and frame when the scale is chosen for the desktop.
constexpr int window_frame_allowance = 64;
constexpr std::uint32_t opaque = 0xFF000000;

Size desktop_space() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0) {
        return {usable.w, usable.h - window_frame_allowance};
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h - window_frame_allowance};
    return picture_size(1, true);
}

// Whether we may write 0xAARRGGBB pixels straight into the surface.
bool takes_xrgb(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
}

}  // namespace

// The window's size: the scale asked for, else the size the last run left (within the
// desktop), else the largest scale that fits.
Size SdlDisplay::window_size(const SdlHostOptions& options) const {
    if (options.scale > 0) return picture_size(options.scale, aspect_);
    const Size space = desktop_space();
    if (options.window.width && options.window.height) {
        return {std::min(*options.window.width, space.width),
                std::min(*options.window.height, space.height + window_frame_allowance)};
    }
    return picture_size(fitting_scale(space, aspect_), aspect_);
}

// The sharp picture is shown as the integer one for now: its smooth down-scale to exact
// 4:3 after the whole-number scale up is still the window host's to add.
SdlDisplay::SdlDisplay(const SdlHostOptions& options)
    : aspect_(options.picture != PictureMode::square) {
    const Size size = window_size(options);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen || options.window.fullscreen.value_or(false)) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, flags));
    if (!window_) throw HostError(std::string("cannot open a window: ") + SDL_GetError());
    set_window_icon(window_.get());
    const Size smallest = picture_size(1, aspect_);
    SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);
}

void SdlDisplay::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    layout_stale_ = true;
}

void SdlDisplay::set_paused_title(bool paused) {
    SDL_SetWindowTitle(window_.get(), paused ? paused_title : title);
}

bool SdlDisplay::full_screen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

WindowSettings SdlDisplay::window_settings() const {
    WindowSettings settings;
    settings.fullscreen = full_screen();
    if (!*settings.fullscreen) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_.get(), &width, &height);
        if (window_size_rule.allows(width) && window_size_rule.allows(height)) {
            settings.width = width;
            settings.height = height;
        }
    }
    return settings;
}

void SdlDisplay::show_notice(std::string text, Micros now) {
    (void)now;
    notice_ = std::move(text);
}

std::optional<Micros> SdlDisplay::next_deadline(Micros now) const {
    (void)now;
    return std::nullopt;
}

void SdlDisplay::present(const Video& video, const ShownFrame& frame, Micros now) {
    (void)now;
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) return;  // nothing to draw on (a window being torn down)
    const bool refitted = fit_to(surface);
    build_frame(video, frame);
    scale_into(surface);
    const SDL_Rect changed{picture_.x, picture_.y, picture_.width, picture_.height};
    if (refitted) {
        SDL_UpdateWindowSurface(window_.get());
    } else if (picture_.width > 0 && picture_.height > 0) {
        SDL_UpdateWindowSurfaceRects(window_.get(), &changed, 1);
    }
    shown_ = frame;
}

bool SdlDisplay::fit_to(SDL_Surface* surface) {
    // Sizes in pixels of the surface itself, which on a High-DPI screen is larger than
    // the window's size in points.
    const Size output{surface->w, surface->h};
    if (!layout_stale_ && output == output_) return false;
    output_ = output;
    picture_ = picture_rect(output, aspect_);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    layout_stale_ = false;
    return true;
}

void SdlDisplay::build_frame(const Video& video, const ShownFrame& frame) {
    frame_width_ = video.shown_width();
    frame_.resize(static_cast<std::size_t>(frame_width_) * screen_height);
    if (video.mode() == ScreenMode::Graphics) {
        const int background = frame.dark_background ? 0 : video.background_colour();
        const std::array<std::uint32_t, 4> palette{
            opaque | background_rgb(background), opaque | foreground_rgb(1),
            opaque | foreground_rgb(2), opaque | foreground_rgb(3)};
        const auto& pixels = video.pixels();
        std::transform(pixels.begin(), pixels.end(), frame_.begin(),
                       [&](std::uint8_t colour) { return palette[colour & 3]; });
    } else {
        video.render_rgb(rgb_);
        for (std::size_t i = 0; i < frame_.size(); ++i) {
            frame_[i] = opaque | static_cast<std::uint32_t>(rgb_[3 * i]) << 16 |
                        static_cast<std::uint32_t>(rgb_[3 * i + 1]) << 8 | rgb_[3 * i + 2];
        }
    }
    if (frame.cursor) draw_cursor(video);
}

void SdlDisplay::draw_cursor(const Video& video) {
    const std::optional<CursorBox> box = cursor_box(video);
    if (!box) return;
    for (int y = box->top; y < box->top + cursor_rows; ++y) {
        std::fill_n(frame_.begin() + static_cast<std::ptrdiff_t>(y) * frame_width_ + box->left,
                    cursor_cell_size, opaque | box->rgb);
    }
}

void SdlDisplay::scale_into(SDL_Surface* surface) {
    if (picture_.width <= 0 || picture_.height <= 0) return;
    scaler_.set_sizes({frame_width_, screen_height}, {picture_.width, picture_.height});
    if (takes_xrgb(surface)) {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        auto* corner = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(picture_.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(picture_.x) * 4;
        scaler_.scale(frame_, reinterpret_cast<std::uint32_t*>(corner), surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return;
    }
    // Another pixel format: scale into a 32-bit picture and let SDL convert it.
    if (!staging_ || staging_->w != picture_.width || staging_->h != picture_.height) {
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, picture_.width, picture_.height, 32,
                                                      SDL_PIXELFORMAT_RGB888));
        if (!staging_) return;
    }
    scaler_.scale(frame_, static_cast<std::uint32_t*>(staging_->pixels), staging_->pitch);
    SDL_Rect where{picture_.x, picture_.y, picture_.width, picture_.height};
    SDL_BlitSurface(staging_.get(), nullptr, surface, &where);
}

}  // namespace kib
