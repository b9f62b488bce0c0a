// The game: the machine it runs on, the one game state, the images and rooms, and the
// screens that hand over to one another.
#pragma once

#include <filesystem>
#include <string>

#include "model/game_state.hpp"
#include "model/rooms.hpp"
#include "model/sprites.hpp"
#include "platform/machine.hpp"

namespace kib {

// Every screen of the game. A screen does its work and returns the next one; a small
// dispatcher loop runs them, so nothing nests. A screen the trace names carries that
// name (the title, level-prompt, restart, table, ...); the others are steps of the flow
// between them.
enum class Screen {
    Startup,           // instructions, high-score load, graphics set-up
    Title,             // the title screen, then its animation as the menu's wait
    Menu,              // the menu box drawn over whatever is on screen
    MenuWait,          // the menu's wait for a key and its key handling
    LevelPrompt,       // new game set-up and the level prompt
    LevelSettings,     // the level settings, then room entry
    RoomEntry,         // the next room (or a typed code's), drawn and filled
    SpecialRoomEntry,  // the special room, drawn and filled
    Restart,           // the room filled again after a death, its drawing kept
    Play,              // main ticks until one hands over
    Bonus,             // room completion
    DeathCaught,
    DeathLongFall,
    DeathBottom,
    DeathOxygen,
    GameOver,
    HiscoreEntry,
    Table,  // the high-score table
    Escape,
    Halftime,
    Exit,
};

// Optional departures from the original, each behind a named switch; all off by default.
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

    Video& video() { return m.video; }
    bool sound_is_on() const { return s.sound_flag == sound_on; }
    bool keyboard_mode() const { return s.control_mode == keyboard_control; }
};

// Reports a screen change to the host, before the screen draws anything.
void report_screen(Game& game, const char* screen);
void report_screen(Game& game, const char* screen, const char* field, float number);
void report_screen(Game& game, const char* screen, const char* field, const char* text);

}  // namespace kib
