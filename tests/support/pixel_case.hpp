// One pixel a drawn screen must hold, for tables of cases that say where scenery lies.
#pragma once

namespace kib::testing {

struct PixelCase {
    int x, y, colour;
    const char* what;
};

}  // namespace kib::testing
