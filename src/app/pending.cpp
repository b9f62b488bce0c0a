// Weak placeholders for rules still being written, so the core links while the game is
// assembled. Each real definition replaces its placeholder; this file goes once all exist.
#include <stdexcept>

#include "app/flow.hpp"
#include "play/devices.hpp"
#include "play/hero.hpp"
#include "play/main_tick.hpp"
#include "play/robots.hpp"
#include "play/room_entry.hpp"
#include "progress/completion.hpp"
#include "progress/death.hpp"
#include "progress/game_over.hpp"
#include "progress/hiscore_file.hpp"
#include "screens/screens.hpp"

#define KIB_PENDING(name) throw std::logic_error(name " is not built yet")
#define WEAK __attribute__((weak))

namespace kib {

WEAK Sprites build_sprites(Video&, DataReader&) { KIB_PENDING("build_sprites"); }
WEAK const std::vector<DataItem>& game_data() { KIB_PENDING("game_data"); }
WEAK std::size_t layout_start() { KIB_PENDING("layout_start"); }
WEAK float DataReader::read_number() { KIB_PENDING("read_number"); }
WEAK std::string DataReader::read_text() { KIB_PENDING("read_text"); }
WEAK bool DataReader::at_end() const { KIB_PENDING("at_end"); }
WEAK void DataReader::skip_room() { KIB_PENDING("skip_room"); }
WEAK void RoomCatalogue::read_tables(DataReader&) { KIB_PENDING("read_tables"); }
WEAK const RoomTable& RoomCatalogue::room(float) const { KIB_PENDING("room"); }

WEAK Scene room_play(Game&) { KIB_PENDING("room_play"); }
WEAK TickStep main_tick(Game&) { KIB_PENDING("main_tick"); }
WEAK TickStep state_dispatch(Game&) { KIB_PENDING("state_dispatch"); }
WEAK Scene room_entry(Game&) { KIB_PENDING("room_entry"); }
WEAK Scene special_room_entry(Game&) { KIB_PENDING("special_room_entry"); }
WEAK Scene room_restart(Game&) { KIB_PENDING("room_restart"); }
WEAK void draw_room(Game&) { KIB_PENDING("draw_room"); }
WEAK void write_status_line(Game&) { KIB_PENDING("write_status_line"); }
WEAK void draw_men_left(Game&) { KIB_PENDING("draw_men_left"); }
WEAK bool robot_touches_hero(const GameState&) { KIB_PENDING("robot_touches_hero"); }
WEAK TickStep robot_action(Game&) { KIB_PENDING("robot_action"); }
WEAK void apply_level_settings(GameState&) { KIB_PENDING("apply_level_settings"); }

WEAK std::string normalise_key(const std::string&) { KIB_PENDING("normalise_key"); }
WEAK TickStep standing_step(Game&) { KIB_PENDING("standing_step"); }
WEAK TickStep climbing_step(Game&) { KIB_PENDING("climbing_step"); }
WEAK TickStep jumping_step(Game&) { KIB_PENDING("jumping_step"); }
WEAK TickStep falling_step(Game&) { KIB_PENDING("falling_step"); }
WEAK TickStep sliding_step(Game&) { KIB_PENDING("sliding_step"); }
WEAK TickStep riding_step(Game&) { KIB_PENDING("riding_step"); }
WEAK void walking_step(Game&) { KIB_PENDING("walking_step"); }
WEAK TickStep room_device(Game&) { KIB_PENDING("room_device"); }
WEAK TickStep secret_passage_device(Game&) { KIB_PENDING("secret_passage_device"); }
WEAK TickStep slide_device(Game&) { KIB_PENDING("slide_device"); }
WEAK TickStep elevator_device(Game&) { KIB_PENDING("elevator_device"); }
WEAK TickStep invisible_ladder_device(Game&) { KIB_PENDING("invisible_ladder_device"); }
WEAK TickStep mover_device(Game&) { KIB_PENDING("mover_device"); }
WEAK void reset_movers(Game&) { KIB_PENDING("reset_movers"); }

WEAK int HighScoreTable::place_for(float) const { KIB_PENDING("place_for"); }
WEAK void HighScoreTable::insert(int, std::string, float) { KIB_PENDING("insert"); }
WEAK HighScoreTable HighScoreTable::defaults() { KIB_PENDING("defaults"); }
WEAK std::string hiscore_file_bytes(const HighScoreTable&) { KIB_PENDING("hiscore_file_bytes"); }
WEAK bool read_hiscore_bytes(std::string_view, HighScoreTable&) { KIB_PENDING("read_hiscore_bytes"); }
WEAK void load_hiscores(Game&) { KIB_PENDING("load_hiscores"); }
WEAK void save_hiscores(Game&) { KIB_PENDING("save_hiscores"); }
WEAK Scene table_view(Game&) { KIB_PENDING("table_view"); }
WEAK TickStep key_pick_up(Game&) { KIB_PENDING("key_pick_up"); }
WEAK Scene room_completion(Game&) { KIB_PENDING("room_completion"); }
WEAK Scene death_caught(Game&) { KIB_PENDING("death_caught"); }
WEAK Scene death_long_fall(Game&) { KIB_PENDING("death_long_fall"); }
WEAK Scene death_bottom(Game&) { KIB_PENDING("death_bottom"); }
WEAK Scene death_oxygen(Game&) { KIB_PENDING("death_oxygen"); }
WEAK Scene death_common_ending(Game&) { KIB_PENDING("death_common_ending"); }
WEAK Scene game_over(Game&) { KIB_PENDING("game_over"); }
WEAK Scene hiscore_entry(Game&) { KIB_PENDING("hiscore_entry"); }

WEAK void show_instructions(Game&) { KIB_PENDING("show_instructions"); }
WEAK Scene title_screen(Game&) { KIB_PENDING("title_screen"); }
WEAK std::string title_animation(Game&) { KIB_PENDING("title_animation"); }
WEAK Scene menu(Game&) { KIB_PENDING("menu"); }
WEAK Scene menu_wait(Game&) { KIB_PENDING("menu_wait"); }
WEAK Scene new_game(Game&) { KIB_PENDING("new_game"); }
WEAK Scene level_settings(Game&) { KIB_PENDING("level_settings"); }
WEAK Scene escape_sequence(Game&) { KIB_PENDING("escape_sequence"); }
WEAK Scene halftime(Game&) { KIB_PENDING("halftime"); }
WEAK void run_halftime(Game&, int) { KIB_PENDING("run_halftime"); }
WEAK void draw_special_room(Game&) { KIB_PENDING("draw_special_room"); }

}  // namespace kib
