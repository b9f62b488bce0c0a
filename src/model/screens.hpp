// The game's screens, and the one table of what the trace, the scripts and the hosts call
// each of them.
#pragma once

#include <optional>
#include <string_view>

namespace kib {

// Every screen of the game. A screen does its work and returns the next one; a small
// dispatcher loop runs them, so nothing nests. Most screens are reported to the host by
// the name the trace gives them (the table below); MenuWait, LevelSettings and Play are
// steps of the flow between them, and LoadPrompt and Award are reported from inside
// another screen (start-up, room play) without a hand-over of their own.
enum class Screen {
    Startup,           // instructions, high-score load, graphics set-up
    LoadPrompt,        // start-up's high-score load, after the keyboard flush
    Title,             // the title screen, then its animation as the menu's wait
    Menu,              // the menu box drawn over whatever is on screen
    MenuWait,          // the menu's wait for a key and its key handling
    LevelPrompt,       // new game set-up and the level prompt
    LevelSettings,     // the level settings, then room entry
    RoomEntry,         // the next room (or a typed code's), drawn and filled
    SpecialRoomEntry,  // the special room, drawn and filled
    Restart,           // the room filled again after a death, its drawing kept
    Play,              // main ticks until one hands over
    Award,             // room 4's extra award show, in the middle of play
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

// A reported screen: its name, and the extra field it carries. A death's cause is fixed
// by the death; the room and halftime numbers come with the report.
struct ScreenName {
    Screen screen;
    std::string_view name;
    std::string_view field = {};  // "room", "cause", "number", or none
    std::string_view cause = {};  // a death's cause, the value of its "cause" field
};

inline constexpr ScreenName screen_names[] = {
    {Screen::Startup, "instructions"},
    {Screen::LoadPrompt, "load-prompt"},
    {Screen::Title, "title"},
    {Screen::Menu, "menu"},
    {Screen::LevelPrompt, "level-prompt"},
    {Screen::RoomEntry, "room", "room"},
    {Screen::SpecialRoomEntry, "room", "room"},
    {Screen::Restart, "restart", "room"},
    {Screen::Award, "award"},
    {Screen::Bonus, "bonus"},
    {Screen::DeathCaught, "death", "cause", "caught"},
    {Screen::DeathLongFall, "death", "cause", "long-fall"},
    {Screen::DeathBottom, "death", "cause", "bottom"},
    {Screen::DeathOxygen, "death", "cause", "oxygen"},
    {Screen::GameOver, "gameover"},
    {Screen::HiscoreEntry, "hiscore-entry"},
    {Screen::Table, "table"},
    {Screen::Escape, "escape"},
    {Screen::Halftime, "halftime", "number"},
    {Screen::Exit, "exit"},
};

// The screen's row of the table; nothing for the steps that are never reported.
constexpr const ScreenName* screen_name_of(Screen screen) {
    for (const ScreenName& row : screen_names) {
        if (row.screen == screen) return &row;
    }
    return nullptr;
}

// The first screen of that name (the room entry for "room", the death by a robot for
// "death"): screens of one name show the same thing to the player.
constexpr std::optional<Screen> screen_named(std::string_view name) {
    for (const ScreenName& row : screen_names) {
        if (row.name == name) return row.screen;
    }
    return std::nullopt;
}

}  // namespace kib
