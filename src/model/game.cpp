// Screen changes reported to the host, their extra field as text or as a whole number.
#include "model/game.hpp"

#include <cmath>
#include <string>

namespace kib {

void report_screen(Game& game, const char* screen) {
    game.m.report_screen({.screen = screen});
}

void report_screen(Game& game, const char* screen, const char* field, float number) {
    game.m.report_screen({.screen = screen,
                          .field = field,
                          .value = std::to_string(px(number)),
                          .value_is_number = true});
}

void report_screen(Game& game, const char* screen, const char* field, const char* text) {
    game.m.report_screen({.screen = screen, .field = field, .value = text});
}

}  // namespace kib
