// The seven sprite images, made at start-up by running draw strings on the blank
// screen and capturing rectangles of it, and the men-left icon's draw string.
#pragma once

#include <string>

#include "platform/video.hpp"

namespace kib {

struct Sprites {
    Image hero;
    Image robot;
    Image key;
    Image squashed_hero;
    Image inverted_hero;
    Image mover;
    Image cyan_hero;
    std::string man_icon;
};

class DataReader;

// Start-up: reads the seven draw strings from the game's data and builds the images on
// the cleared graphics screen (which is left holding the cyan hero image).
Sprites build_sprites(Video& video, DataReader& data);

}  // namespace kib
