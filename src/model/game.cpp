// Screen changes reported to the host, named from the one table of screen names.
#include "model/game.hpp"

#include <string>

#include "platform/fault.hpp"

namespace kib {

namespace {

const ScreenName& reported(Screen screen) {
    const ScreenName* row = screen_name_of(screen);
    if (row == nullptr) throw MachineFault("a screen that is never reported was reported");
    return *row;
}

}  // namespace

ScreenChange screen_change(Screen screen) {
    const ScreenName& row = reported(screen);
    return {.screen = std::string(row.name),
            .field = std::string(row.cause.empty() ? "" : row.field),
            .value = std::string(row.cause)};
}

void report_screen(Game& game, Screen screen) {
    game.m.report_screen(screen_change(screen));
}

void report_screen(Game& game, Screen screen, float number) {
    const ScreenName& row = reported(screen);
    game.m.report_screen({.screen = std::string(row.name),
                          .field = std::string(row.field),
                          .value = std::to_string(px(number)),
                          .value_is_number = true});
}

}  // namespace kib
