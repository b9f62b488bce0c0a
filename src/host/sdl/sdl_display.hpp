// The window that shows the machine's screen: scaled by whole numbers ourselves into
// the window surface, centred on black, with the text cursor drawn over the copy shown.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/scaling.hpp"
#include "host/sdl/sdl_host.hpp"
#include "platform/video.hpp"

namespace kib {

// What one presented frame shows, beyond the screen's own pixels.
struct ShownFrame {
    std::uint64_t generation = 0;
    bool cursor = false;           // the blinking cursor is in its visible half
    bool dark_background = false;  // colour 0 shown black whatever the background

    bool operator==(const ShownFrame&) const = default;
};

class SdlDisplay {
  public:
    // Opens the window; SDL's video must be running. Throws HostError.
    explicit SdlDisplay(const SdlHostOptions& options);

    void toggle_full_screen();
    void set_paused_title(bool paused);
    // The window was resized, moved to another screen or uncovered.
    void output_changed() { layout_stale_ = true; }

    bool full_screen() const;
    // The window's size in points (as it was before full screen) and whether it is full.
    WindowSettings window_settings() const;

    // Shows a notice over the picture for about 2 s from now (a newer one replaces it).
    void show_notice(std::string text, Micros now);
    // When the picture changes by itself (a notice ends), if it does.
    std::optional<Micros> next_deadline(Micros now) const;

    // Whether presenting this frame would show something new.
    bool needs_present(const ShownFrame& frame, Micros now) const {
        (void)now;
        return layout_stale_ || !shown_ || !(*shown_ == frame);
    }
    void present(const Video& video, const ShownFrame& frame, Micros now);

  private:
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };

    Size window_size(const SdlHostOptions& options) const;
    void build_frame(const Video& video, const ShownFrame& frame);
    void draw_cursor(const Video& video);
    bool fit_to(SDL_Surface* surface);
    void scale_into(SDL_Surface* surface);

    bool aspect_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> staging_;  // when the window is not 32-bit
    NearestScaler scaler_;
    Rect picture_;
    Size output_;
    bool layout_stale_ = true;
    std::optional<ShownFrame> shown_;
    int frame_width_ = screen_width;
    std::vector<std::uint32_t> frame_;
    std::vector<std::uint8_t> rgb_;
    std::string notice_;
};

}  // namespace kib
