// The picture's size and place in a window at whole-number scales, and the
// nearest-neighbour scaler that stretches it.
#include "host/scaling.hpp"

#include <algorithm>
#include <cstring>

#include "platform/video.hpp"

namespace kib {

namespace {

// The 4:3 picture is 240 rows of window pixels high per 320 columns.
constexpr int corrected_height = 240;

int picture_height(bool aspect) {
    return aspect ? corrected_height : screen_height;
}

}  // namespace

Size picture_size(int scale, bool aspect) {
    return {screen_width * scale, picture_height(aspect) * scale};
}

int fitting_scale(Size space, bool aspect) {
    const int across = space.width / screen_width;
    const int down = space.height / picture_height(aspect);
    return std::max(1, std::min(across, down));
}

Rect picture_rect(Size output, bool aspect) {
    Size picture = picture_size(fitting_scale(output, aspect), aspect);
    if (picture.width > output.width || picture.height > output.height) {
        // Too small even for scale 1: shrink, keeping the shape.
        const int height = picture_height(aspect);
        if (output.width * height <= output.height * screen_width) {
            picture = {output.width, output.width * height / screen_width};
        } else {
            picture = {output.height * screen_width / height, output.height};
        }
    }
    return {(output.width - picture.width) / 2, (output.height - picture.height) / 2, picture.width,
            picture.height};
}

std::vector<int> nearest_map(int source, int destination) {
    std::vector<int> map(static_cast<std::size_t>(std::max(destination, 0)));
    for (int d = 0; d < destination; ++d) {
        // The source pixel under the centre of destination pixel d.
        const auto centre = static_cast<long long>(2 * d + 1) * source;
        map[static_cast<std::size_t>(d)] = static_cast<int>(centre / (2LL * destination));
    }
    return map;
}

void NearestScaler::set_sizes(Size source, Size destination) {
    if (source == source_ && destination == destination_) return;
    source_ = source;
    destination_ = destination;
    columns_ = nearest_map(source.width, destination.width);
    rows_ = nearest_map(source.height, destination.height);
}

void NearestScaler::scale(std::span<const std::uint32_t> source, std::uint32_t* destination,
                          int pitch) const {
    auto* out = reinterpret_cast<std::uint8_t*>(destination);
    const std::size_t row_bytes = columns_.size() * sizeof(std::uint32_t);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(out + row * pitch);
        if (row > 0 && rows_[row] == rows_[row - 1]) {
            // The same source row again: copy the line just written.
            std::memcpy(line, out + (row - 1) * pitch, row_bytes);
            continue;
        }
        const std::uint32_t* in =
            source.data() + static_cast<std::size_t>(rows_[row]) * source_.width;
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            line[column] = in[columns_[column]];
        }
    }
}

}  // namespace kib
