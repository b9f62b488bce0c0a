// The screens outside room play: instructions, title, menu, escape, halftimes.
#pragma once

#include <string>

#include "model/game.hpp"
#include "model/scenery.hpp"

namespace kib {

// Start-up step 1: the 80-column instructions screen, composed on a hidden page.
void show_instructions(Game& game);

// The title screen: scene, menu box, tune; then the menu's wait runs the animation.
Screen title_screen(Game& game);
// One title animation run until a key is pressed; returns that key.
std::string title_animation(Game& game);

// The menu: box and lines drawn over the screen, then its wait for a key.
Screen menu(Game& game);
// The menu's wait for a key (the title animation while title done is 0) and its key handling.
Screen menu_wait(Game& game);
// New game set-up and the level prompt; then the level settings.
Screen new_game(Game& game);
// The level settings for the current level, then room entry.
Screen level_settings(Game& game);

// The escape sequence: congratulation, victory tune, the halftime of the level.
Screen escape_sequence(Game& game);
// The halftime chosen by the level, then the next pass through the rooms.
Screen halftime(Game& game);
// Runs halftime 1-5 alone (the escape sequence chooses which).
void run_halftime(Game& game, int number);

// The menu's box and its five lines for the current settings (the title draws it too).
void draw_menu(Game& game);

// The title tune, which is also the victory tune of the escape: played whatever the
// sound flag, in the background, so the screen goes on while it sounds.
void play_title_tune(Game& game);

}  // namespace kib
