// The window that shows the machine's screen: scaled ourselves into the window surface in
// the chosen picture mode, centred on black, with the text cursor drawn over the copy
// shown and the host's notices over the picture; only what changed is scaled and handed
// to the window again.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/icon.hpp"
#include "host/scaling.hpp"
#include "host/sdl/sdl_host.hpp"
#include "host/window_frame.hpp"
#include "platform/clock.hpp"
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
    // Opens the window with its icon; SDL's video must be running. Throws HostError.
    SdlDisplay(const Options& options, const WindowSettings& last_window, IconPicture icon);

    void toggle_full_screen();
    void set_paused_title(bool paused);
    // The window was resized, moved to another screen or uncovered.
    void output_changed() { layout_stale_ = true; }

    bool full_screen() const;
    // The window's size in points (as it was before full screen) and whether it is full.
    WindowSettings window_settings() const;

    // Shows a notice over the picture for about 2 s from now (a newer one replaces it).
    void show_notice(std::string text, Micros now);

    // Whether presenting this frame at `now` (the wall clock) would show something new:
    // the frame itself, or a notice that has come or gone.
    bool needs_present(const ShownFrame& frame, Micros now) const;
    // When the window next needs a present with the frame unchanged: at once for a notice
    // not shown yet, else when the one shown expires; nothing without a notice.
    std::optional<Micros> next_deadline(Micros now) const;
    void present(const Video& video, const ShownFrame& frame, Micros now);

  private:
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    struct Notice {
        std::string text;
        Micros until = 0;
        std::uint64_t number = 0;  // counts the notices shown, from 1
    };
    // The notice as the window has it.
    struct NoticeOnWindow {
        std::uint64_t number = 0;  // 0: none
        Rect box;                  // in the picture's pixels
    };
    // Where to draw the scaled picture: 32-bit pixels, (0, 0) at the picture's corner.
    struct Canvas {
        std::uint32_t* corner = nullptr;
        int pitch = 0;
    };

    Size opening_size(const Options& options, const WindowSettings& last_window) const;
    void set_full_screen(bool full);
    std::uint64_t notice_wanted(Micros now) const;
    bool fit_to(SDL_Surface* surface);
    std::optional<Canvas> canvas_for(SDL_Surface* surface, bool& whole);
    void show_parts(SDL_Surface* surface, const std::vector<Rect>& parts, bool whole);

    PictureMode mode_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> staging_;  // when the window is not 32-bit
    PictureScaler scaler_;
    Rect windowed_;  // where the window was before full screen, in points
    Rect picture_;
    Size output_;
    bool layout_stale_ = true;
    std::optional<ShownFrame> shown_;
    WindowFrame frame_;
    std::optional<Notice> notice_;
    NoticeOnWindow notice_on_window_;
};

}  // namespace kib
