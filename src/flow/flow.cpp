// Start-up's steps and the dispatcher: the one place that knows every screen and runs
// each in turn until the program ends.
#include "flow/flow.hpp"

#include "play/devices.hpp"
#include "play/main_tick.hpp"
#include "play/room_entry.hpp"
#include "progress/completion.hpp"
#include "progress/death.hpp"
#include "progress/game_over.hpp"
#include "progress/hiscore_file.hpp"
#include "screens/screens.hpp"

namespace kib {

Screen startup(Game& game) {
    show_instructions(game);
    load_hiscores(game);
    prepare_graphics(game);
    return Screen::Title;
}

void prepare_graphics(Game& game) {
    auto& m = game.m;
    auto& s = game.s;
    m.joystick.enable_button_reporting();
    s.mover_x = mover_start_x();
    s.sound_flag = sound_on;
    m.video.set_screen_mode(ScreenMode::Graphics);
    m.video.clear_screen();
    m.video.set_background_colour(0);
    DataReader data;
    game.sprites = build_sprites(m.video, data);
    game.rooms.read_tables(data);
    m.video.clear_screen();
}

Screen run_screen(Game& game, Screen screen) {
    switch (screen) {
        case Screen::Startup:
            return startup(game);
        case Screen::Title:
            return title_screen(game);
        case Screen::Menu:
            return menu(game);
        case Screen::MenuWait:
            return menu_wait(game);
        case Screen::LevelPrompt:
            return new_game(game);
        case Screen::LevelSettings:
            return level_settings(game);
        case Screen::RoomEntry:
            return room_entry(game);
        case Screen::SpecialRoomEntry:
            return special_room_entry(game);
        case Screen::Restart:
            return room_restart(game);
        case Screen::Play:
            return room_play(game);
        case Screen::Bonus:
            return room_completion(game);
        case Screen::DeathCaught:
            return death_caught(game);
        case Screen::DeathLongFall:
            return death_long_fall(game);
        case Screen::DeathBottom:
            return death_bottom(game);
        case Screen::DeathOxygen:
            return death_oxygen(game);
        case Screen::GameOver:
            return game_over(game);
        case Screen::HiscoreEntry:
            return hiscore_entry(game);
        case Screen::Table:
            return table_screen(game);
        case Screen::Escape:
            return escape_sequence(game);
        case Screen::Halftime:
            return halftime(game);
        case Screen::LoadPrompt:
        case Screen::Award:
            // Reported from inside start-up and room play, never handed over to.
        case Screen::Exit:
            break;
    }
    return Screen::Exit;
}

void run_game(Game& game) {
    Screen screen = Screen::Startup;
    while (screen != Screen::Exit) screen = run_screen(game, screen);
}

}  // namespace kib
