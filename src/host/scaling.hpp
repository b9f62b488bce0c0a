// Fitting the 320x200 picture into a window: whole-number scales, the 4:3 correction
// (the old pixels were taller than wide), and nearest-neighbour sampling.
#pragma once

#include <cstdint>
#include <span>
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
};

// The picture at a whole-number scale: 320s wide, 240s high with the 4:3 correction
// (each row 1.2 times as tall as a column is wide), 200s high without.
Size picture_size(int scale, bool aspect);

// The largest whole-number scale whose picture fits the space (at least 1).
int fitting_scale(Size space, bool aspect);

// Where the picture goes in an output of that size (in pixels, not window points):
// the largest whole-number scale that fits, centred, the rest black. An output smaller
// than the picture at scale 1 gets the picture shrunk to fit, keeping its shape.
Rect picture_rect(Size output, bool aspect);

// Which source column (or row) each destination column (or row) shows when a line of
// `source` pixels is stretched over `destination` pixels by nearest-neighbour sampling.
std::vector<int> nearest_map(int source, int destination);

// A picture of 32-bit pixels and the map that stretches it into a destination.
class NearestScaler {
  public:
    // Rebuilds the maps when the sizes change; cheap when they do not.
    void set_sizes(Size source, Size destination);

    // Writes the stretched picture; pitch is the destination's bytes per row.
    void scale(std::span<const std::uint32_t> source, std::uint32_t* destination, int pitch) const;

  private:
    Size source_;
    Size destination_;
    std::vector<int> columns_;
    std::vector<int> rows_;
};

}  // namespace kib
