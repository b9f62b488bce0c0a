// The window that shows the machine's screen: scaled ourselves into the window surface in
// the chosen picture mode, centred on black, with the text cursor drawn over the copy
// shown, and the host's notices and menu over it; only what changed is scaled and handed
// to the window again.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_menu.hpp"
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
    // The picture changes to the mode at the next present.
    void set_picture_mode(PictureMode mode);
    void set_paused_title(bool paused);
    // The window was resized, moved to another screen or uncovered.
    void output_changed() { layout_stale_ = true; }

    bool full_screen() const;
    // The window's size in points (as it was before full screen) and whether it is full.
    WindowSettings window_settings() const;

    // Shows a notice for about 2 s from now (a newer one replaces it), where it covers
    // nothing of the game below its top text row.
    void show_notice(std::string text, Micros now);
    // A notice that stays until it is taken away (the pause's): the passing ones go over
    // it while they last.
    void set_lasting_notice(std::optional<std::string> text, Micros now);
    // The host menu over the picture, until it is hidden.
    void show_menu(std::vector<MenuLine> lines);
    void hide_menu() { menu_.reset(); }
    // The menu's line at a point of the window (in its points), if the menu shows one there.
    std::optional<int> menu_line_at(int x, int y) const;

    // Whether presenting this frame at `now` (the wall clock) would show something new:
    // the frame itself, or a notice, a page of one, or the menu that has come or gone.
    bool needs_present(const ShownFrame& frame, Micros now) const;
    // When the window next needs a present with the frame unchanged: at once for what is
    // not shown yet, else when the notice shown turns its page or ends; nothing without one.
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
        Micros from = 0;
        bool lasting = false;
        std::uint64_t number = 0;  // counts the notices shown, from 1
    };
    // What the window shows over the picture, as it has it: which notice (0: none) and
    // which of its pages, or which menu, and where.
    struct Overlay {
        std::uint64_t number = 0;
        int page = 0;
        Rect box;  // in the output's pixels
        bool operator==(const Overlay&) const = default;
    };
    // Where to draw: 32-bit pixels of the whole output, the window surface's own or, when
    // it has another pixel format, a picture of their own.
    struct Canvas {
        std::uint32_t* pixels = nullptr;
        int pitch = 0;
        std::uint32_t* picture_corner(const Rect& picture) const;
    };

    Size opening_size(const Options& options, const WindowSettings& last_window) const;
    void set_full_screen(bool full);
    const Notice* notice_at(Micros now) const;
    const NoticeLayout& layout_of(const Notice& notice) const;
    Micros page_length(const Notice& notice) const;
    Micros notice_end(const Notice& notice) const;
    Overlay notice_wanted(Micros now) const;
    std::uint64_t menu_wanted() const { return menu_ ? menu_number_ : 0; }
    bool fit_to(SDL_Surface* surface);
    std::optional<Canvas> canvas_for(SDL_Surface* surface, bool& whole);
    void scale_parts(const Canvas& canvas, const std::vector<Rect>& parts);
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
    std::optional<Notice> notice_;  // the last passing one
    std::optional<Notice> lasting_;
    std::uint64_t notices_ = 0;
    Overlay notice_on_window_;
    // The notice's layout in the output, for the notice and output it was made for.
    struct LaidOut {
        std::uint64_t number = 0;
        Size output;
        Rect picture;
        NoticeLayout layout;
    };
    mutable LaidOut laid_out_;
    std::optional<std::vector<MenuLine>> menu_;
    std::uint64_t menu_number_ = 0;
    Overlay menu_on_window_;
};

}  // namespace kib
