// What a window shows of the machine's screen: the visible screen in the colours of its
// mode with the text cursor over it. It keeps only what it needs to tell what changed from
// one present to the next (the graphics screen's bytes, or the text page's characters),
// and hands the picture to the scaler a row at a time, so no copy of the whole picture at
// 32 bits a pixel is ever made.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/cursor.hpp"
#include "host/scaling.hpp"
#include "platform/video.hpp"

namespace kib {

class WindowFrame : public PictureRows {
  public:
    // What to show beside the screen's own pixels.
    struct Extras {
        bool cursor = false;           // the blinking cursor is in its visible half
        bool dark_background = false;  // colour 0 shown black whatever the background
    };

    // Brings the frame up to the screen as it is now and returns the rectangles of it that
    // changed (in the screen's pixels): all of it when `whole` is set or the screen's mode,
    // size or colours changed, which also sets `whole`.
    std::vector<Rect> update(const Video& video, Extras extras, bool& whole);

    // The frame's size: 320x200 in graphics mode, 640x200 in text mode.
    Size size() const { return look_.size; }

    const std::uint32_t* row(int y, int from, int to, std::uint32_t* scratch) const override;

  private:
    // What the frame shows besides the screen's pixels: a change of it redraws all.
    struct Look {
        ScreenMode mode = ScreenMode::Text;
        Size size;
        std::array<std::uint32_t, 4> palette{};  // graphics mode's colours 0 to 3
        bool operator==(const Look&) const = default;
    };

    static Look look_of(const Video& video, Extras extras);
    std::vector<Rect> changed_text(const Video& video, bool whole);
    static Rect cursor_rect(const CursorBox& box);

    Look look_;
    std::optional<CursorBox> cursor_;
    std::vector<std::uint8_t> pixels_;    // the graphics screen's bytes shown
    std::vector<std::uint8_t> text_;      // the text page's character codes shown
    std::vector<std::uint8_t> text_rgb_;  // that page drawn, 3 bytes a pixel
};

}  // namespace kib
