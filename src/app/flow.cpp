// Start-up's steps and the dispatcher: the one place that knows every screen and runs
// each in turn until the program ends.
#include "app/flow.hpp"

#include "play/devices.hpp"
#include "play/main_tick.hpp"
#include "play/room_entry.hpp"
#include "progress/completion.hpp"
#include "progress/death.hpp"
#include "progress/game_over.hpp"
#include "progress/hiscore_file.hpp"
#include "screens/screens.hpp"

namespace kib {

Scene startup(Game& game) {
    show_instructions(game);
    load_hiscores(game);
    prepare_graphics(game);
    return Scene::Title;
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

Scene run_scene(Game& game, Scene scene) {
    switch (scene) {
        case Scene::Startup:
            return startup(game);
        case Scene::Title:
            return title_screen(game);
        case Scene::Menu:
            return menu(game);
        case Scene::MenuWait:
            return menu_wait(game);
        case Scene::NewGame:
            return new_game(game);
        case Scene::LevelSettings:
            return level_settings(game);
        case Scene::RoomEntry:
            return room_entry(game);
        case Scene::SpecialRoomEntry:
            return special_room_entry(game);
        case Scene::RoomRestart:
            return room_restart(game);
        case Scene::Play:
            return room_play(game);
        case Scene::Bonus:
            return room_completion(game);
        case Scene::DeathCaught:
            return death_caught(game);
        case Scene::DeathLongFall:
            return death_long_fall(game);
        case Scene::DeathBottom:
            return death_bottom(game);
        case Scene::DeathOxygen:
            return death_oxygen(game);
        case Scene::GameOver:
            return game_over(game);
        case Scene::HiscoreEntry:
            return hiscore_entry(game);
        case Scene::TableView:
            return table_view(game);
        case Scene::Escape:
            return escape_sequence(game);
        case Scene::Halftime:
            return halftime(game);
        case Scene::Exit:
            break;
    }
    return Scene::Exit;
}

void run_game(Game& game) {
    Scene scene = Scene::Startup;
    while (scene != Scene::Exit) scene = run_scene(game, scene);
}

}  // namespace kib
