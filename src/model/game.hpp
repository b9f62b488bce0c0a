// The game: the machine it runs on, the one game state, the images and rooms, and the
// screens that hand over to one another.
#pragma once

#include <filesystem>
#include <string>

#include "model/game_state.hpp"
#include "model/rooms.hpp"
#include "model/screens.hpp"
#include "model/sprites.hpp"
#include "platform/machine.hpp"

namespace kib {

// What the program around the game chooses for it: the departures behind a named switch
// (all off by default) and the high-score file's path.
struct GameOptions {
    bool no_flash = false;  // keep the shown background black during the room-4 award show
    std::filesystem::path hiscore_path = "HS.DAT";
};

struct Game {
    explicit Game(Machine& machine) : m(machine) {}

    Machine& m;
    GameState s;
    Sprites sprites;
    RoomCatalogue rooms;
    DataReader layout;  // the layout reader
    GameOptions options;

    bool sound_is_on() const { return s.sound_flag == sound_on; }
    bool keyboard_mode() const { return s.control_mode == keyboard_control; }
};

// The report of a screen whose extra field, if any, is fixed (a death's cause).
ScreenChange screen_change(Screen screen);

// Reports a screen change to the host, before the screen draws anything: by its name in
// the trace, with the extra field the screen carries (a death's cause comes with it).
void report_screen(Game& game, Screen screen);
// The same for a screen whose extra field is a number: the room, the halftime.
void report_screen(Game& game, Screen screen, float number);

}  // namespace kib
