// The SDL window: its size from the desktop, full screen, the frame built with the
// cursor over it, and the changed parts of it scaled into the window surface and shown,
// with the host's notice over them.
#include "host/sdl/sdl_display.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "host/messages.hpp"
#include "host/sdl/window_icon.hpp"

namespace kib {

namespace {

constexpr const char* title = "Moppler Kib";
constexpr const char* paused_title = "Moppler Kib (paused)";
// Room left for the window's title bar and frame when the scale is chosen for the desktop.
constexpr int window_frame_allowance = 64;
// How long a notice stays over the picture.
constexpr Micros notice_length_us = 2'000'000;

// The desktop's usable area (without its panels), or the whole desktop.
std::optional<Size> usable_desktop() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0)
        return Size{usable.w, usable.h};
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return Size{mode.w, mode.h};
    return std::nullopt;
}

Size desktop_space() {
    if (const auto usable = usable_desktop()) {
        return {usable->width, usable->height - window_frame_allowance};
    }
    return window_size(1, PictureMode::sharp);
}

// The scale asked for if the desktop has room for it, else the largest that fits (saying so).
int opening_scale(int asked, PictureMode mode) {
    const int fits = fitting_scale(desktop_space(), mode);
    if (asked > fits) {
        print_line(stderr, "kib: scale " + std::to_string(asked) +
                               " does not fit the desktop; using " + std::to_string(fits));
        return fits;
    }
    return asked;
}

// Whether we may write 0xAARRGGBB pixels straight into the surface.
bool takes_xrgb(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
}

SDL_Rect sdl_rect(const Rect& r, int dx = 0, int dy = 0) {
    return {r.x + dx, r.y + dy, r.width, r.height};
}

}  // namespace

// The window opens at the scale asked for (if the desktop has room for it), else at
// the size the last run left it (within the desktop), else at the largest picture of the
// mode that fits the desktop.
Size SdlDisplay::opening_size(const Options& options, const WindowSettings& last_window) const {
    if (options.scale <= 0 && last_window.width && last_window.height) {
        const Size space = desktop_space();
        return {std::min(*last_window.width, space.width),
                std::min(*last_window.height, space.height + window_frame_allowance)};
    }
    if (options.scale > 0) return window_size(opening_scale(options.scale, mode_), mode_);
    return opening_window_size(usable_desktop().value_or(window_size(1, mode_)), mode_);
}

SdlDisplay::SdlDisplay(const Options& options, const WindowSettings& last_window, IconPicture icon)
    : mode_(options.picture) {
    const Size size = opening_size(options, last_window);
    window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw HostError(std::string("cannot open a window: ") + SDL_GetError());
    set_window_icon(window_.get(), std::move(icon));
    const Size smallest = window_size(1, mode_);
    SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);
    if (options.fullscreen || last_window.fullscreen.value_or(false)) set_full_screen(true);
}

void SdlDisplay::toggle_full_screen() {
    set_full_screen((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
}

// Full screen is asked of the window manager; with none, nobody would move or size the
// window, and SDL would draw for the whole display into a window that kept its place and
// size. So the window is first put over the whole display by us, and put back after.
void SdlDisplay::set_full_screen(bool full) {
    SDL_Window* window = window_.get();
    if (full) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.width, &windowed_.height);
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) == 0) {
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        if (!windowed_.empty()) {
            SDL_SetWindowSize(window, windowed_.width, windowed_.height);
            SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
        }
    }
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
    const std::uint64_t number = notice_ ? notice_->number + 1 : 1;
    notice_ = Notice{std::move(text), now + notice_length_us, number};
}

std::uint64_t SdlDisplay::notice_wanted(Micros now) const {
    return notice_ && now < notice_->until ? notice_->number : 0;
}

bool SdlDisplay::needs_present(const ShownFrame& frame, Micros now) const {
    return layout_stale_ || !shown_ || !(*shown_ == frame) ||
           notice_wanted(now) != notice_on_window_.number;
}

std::optional<Micros> SdlDisplay::next_deadline(Micros now) const {
    const std::uint64_t wanted = notice_wanted(now);
    if (wanted != notice_on_window_.number) return now;
    if (wanted != 0) return notice_->until;
    return std::nullopt;
}

void SdlDisplay::present(const Video& video, const ShownFrame& frame, Micros now) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) return;  // nothing to draw on (a window being torn down)
    bool whole = fit_to(surface);
    const std::vector<Rect> changed =
        frame_.update(video, {frame.cursor, frame.dark_background}, whole);
    shown_ = frame;
    if (picture_.empty()) return;
    scaler_.set_sizes(frame_.size(), {picture_.width, picture_.height});
    const std::optional<Canvas> canvas = canvas_for(surface, whole);
    if (!canvas) {
        layout_stale_ = true;  // all of it again next time
        return;
    }

    std::vector<Rect> parts;
    if (whole) {
        parts.push_back({0, 0, picture_.width, picture_.height});
    } else {
        for (const Rect& part : changed) parts.push_back(scaler_.destination_of(part));
    }
    // A notice that goes leaves the picture under it to be drawn again.
    const std::uint64_t wanted = notice_wanted(now);
    const bool notice_changed = wanted != notice_on_window_.number;
    if (notice_changed && !notice_on_window_.box.empty()) parts.push_back(notice_on_window_.box);
    std::erase_if(parts, [](const Rect& part) { return part.empty(); });
    for (const Rect& part : parts) scaler_.scale(frame_, canvas->corner, canvas->pitch, part);

    NoticeOnWindow notice_now{wanted, wanted != 0 ? notice_on_window_.box : Rect{}};
    if (wanted != 0) {
        const NoticeLayout layout = notice_layout(notice_->text, {picture_.width, picture_.height});
        const bool covered = std::any_of(parts.begin(), parts.end(),
                                         [&](const Rect& p) { return overlaps(p, layout.box); });
        if (notice_changed || covered) {
            draw_notice(layout, canvas->corner, canvas->pitch);
            parts.push_back(layout.box);
            notice_now.box = layout.box;
        }
    }
    notice_on_window_ = notice_now;
    show_parts(surface, parts, whole);
}

bool SdlDisplay::fit_to(SDL_Surface* surface) {
    // Sizes in pixels of the surface itself, which on a High-DPI screen is larger than
    // the window's size in points.
    const Size output{surface->w, surface->h};
    if (!layout_stale_ && output == output_) return false;
    output_ = output;
    picture_ = picture_rect(output, mode_);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    layout_stale_ = false;
    return true;
}

// The picture's corner in the window surface, or in a 32-bit picture of its own when the
// surface has another pixel format (`whole` set when that picture is new).
std::optional<SdlDisplay::Canvas> SdlDisplay::canvas_for(SDL_Surface* surface, bool& whole) {
    if (takes_xrgb(surface)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
        auto* corner = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(picture_.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(picture_.x) * 4;
        return Canvas{reinterpret_cast<std::uint32_t*>(corner), surface->pitch};
    }
    if (!staging_ || staging_->w != picture_.width || staging_->h != picture_.height) {
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, picture_.width, picture_.height, 32,
                                                      SDL_PIXELFORMAT_RGB888));
        if (!staging_) return std::nullopt;
        whole = true;
    }
    return Canvas{static_cast<std::uint32_t*>(staging_->pixels), staging_->pitch};
}

// Hands the drawn parts to the window: the whole surface after a new layout.
void SdlDisplay::show_parts(SDL_Surface* surface, const std::vector<Rect>& parts, bool whole) {
    if (!staging_ || takes_xrgb(surface)) {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        // Converted into the window's pixel format by SDL, part by part.
        for (const Rect& part : parts) {
            SDL_Rect from = sdl_rect(part);
            SDL_Rect to = sdl_rect(part, picture_.x, picture_.y);
            SDL_BlitSurface(staging_.get(), &from, surface, &to);
        }
    }
    if (whole) {
        SDL_UpdateWindowSurface(window_.get());
        return;
    }
    if (parts.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(parts.size());
    for (const Rect& part : parts) rects.push_back(sdl_rect(part, picture_.x, picture_.y));
    SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size()));
}

}  // namespace kib
