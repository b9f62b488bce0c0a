// The five halftimes: little cartoons in which Kib gets the better of the Mad Robots
// with one of the station's devices. Each draws its scenery over the escape screen,
// puts its actors at their starts and then runs a fixed number of steps; it reads no
// input and cannot be skipped.
//
// The actors use the hero and robot values of the game state (walk direction and
// vertical direction are the hero's step, a robot's direction is its x step); the room
// entry that follows sets all of them afresh.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "play/actors.hpp"
#include "screens/cartoon.hpp"
#include "screens/screens.hpp"

namespace kib {

namespace {

// A turn of Kib's course: where his position (before the step) matches, his step
// changes. Tested in order, so a later turn that holds overrides an earlier one.
struct Waypoint {
    std::optional<float> at_x = std::nullopt;
    std::optional<float> at_y = std::nullopt;
    std::optional<float> dx = std::nullopt;
    std::optional<float> dy = std::nullopt;
};

struct RobotStart {
    float x;
    float y;
    float step;  // its x step
};

// Robots that start on the screen are drawn there; the others walk in from beyond the
// left edge and their own rule draws them once they are on it.
enum class RobotsEnter { DrawnAtStart, WalkInFromLeft };

// A halftime step is followed by a halftime step's wait; the press instead counts a
// pause of its own before each step.
enum class StepPace { HalftimeStep, CountedPause };

using SceneryRule = void (*)(Game&);
using HeroRule = void (*)(Game&);
using StepRule = void (*)(Game&, int step);
using FinaleRule = void (*)(Game&);

struct Halftime {
    int steps;
    SceneryRule draw_scenery;
    Point hero_start;
    float hero_dx;
    std::vector<RobotStart> robots;
    RobotsEnter robots_enter;
    std::vector<Waypoint> course = {};  // Kib's turns, unless he has a rule of his own
    HeroRule own_hero_rule = nullptr;
    StepRule others;  // the robots' (and the mover's) rules of each step
    StepPace pace = StepPace::HalftimeStep;
    FinaleRule finale = nullptr;  // after the last step
};

constexpr int press_step_pause_iterations = 15;
constexpr int press_line_pause_iterations = 150;
constexpr int press_final_pause_iterations = 500;

// Erased, one x step on, drawn again; a stopped robot is redrawn in place.
void move_robot(Game& game, int i) {
    put_robot(game, i);
    game.s.robot_x[i] += game.s.robot_direction[i];
    put_robot(game, i);
}

void follow_course(Game& game, const std::vector<Waypoint>& course) {
    GameState& s = game.s;
    const float x = s.hero_x;
    const float y = s.hero_y;
    for (const Waypoint& turn : course) {
        if (turn.at_x && *turn.at_x != x) continue;
        if (turn.at_y && *turn.at_y != y) continue;
        if (turn.dx) s.walk_direction = *turn.dx;
        if (turn.dy) s.vertical_direction = *turn.dy;
    }
    step_hero(game);
}

// --- Halftime 1, the gap ---------------------------------------------------------

constexpr float gap_edge = 60;         // the robots walk to here, then drop through
constexpr float take_off_x = 57;       // Kib hops over the gap from here
constexpr float hop_in_place_x = 110;  // beyond this he hops straight up and down
constexpr float hop_length = 25;       // the jump phase runs 1 to 25
constexpr float hop_top = 14;          // rising below this phase, sinking from it

void gap_scenery(Game& game) {
    Video& video = game.m.video;
    video.draw_line(0, 110, 60, 110, 3);
    video.draw_line(84, 110, 319, 110, 3);
}

// The jump phase is kept in the jump counter: 0 walking, 1 to 25 hopping.
void gap_hero(Game& game) {
    GameState& s = game.s;
    float& phase = s.jump_counter;
    if (phase == 0) {
        s.walk_direction = 1;
        s.vertical_direction = 0;
        step_hero(game);
        if (s.hero_x == take_off_x) {
            phase = 1;
            s.walk_direction = 1;
        }
        if (s.hero_x > hop_in_place_x) {
            phase = 1;
            s.walk_direction = 0;
        }
        return;
    }
    phase += 1;
    s.vertical_direction = phase < hop_top ? -1 : 1;
    step_hero(game);
    if (phase == hop_length) phase = 0;
}

// The robots come in from the left edge, walk to the gap and fall through it. A robot
// left of the screen is not drawn.
void gap_robots(Game& game, int) {
    GameState& s = game.s;
    for (int i = 0; i < 3; ++i) {
        if (s.robot_x[i] > 0) put_robot(game, i);
        if (s.robot_x[i] < gap_edge)
            s.robot_x[i] += 1;
        else
            s.robot_y[i] += 1;
        if (s.robot_x[i] > 0) put_robot(game, i);
    }
}

// --- Halftime 2, the ladder ------------------------------------------------------

constexpr int ladder_wipe_step = 85;
constexpr float robots_meet_x = 154;

void ladder_scenery(Game& game) {
    Video& video = game.m.video;
    draw_platform(video, 80, 240, 150);
    draw_platform(video, 140, 180, 110);
    draw_ladder(video, 157, 111, 9, 2);
}

// The robots run at each other, flash inverted where they meet and are wiped out.
void ladder_robots(Game& game, int step) {
    GameState& s = game.s;
    if (step > ladder_wipe_step) return;
    if (step == ladder_wipe_step) {
        game.m.video.fill_box(154, 138, 167, 149, 0);
    } else if (s.robot_x[0] == robots_meet_x) {
        for (int i = 0; i < 2; ++i) {
            s.robot_direction[i] = 0;
            put_robot(game, i, PutAction::Preset);
        }
    } else {
        move_robot(game, 0);
        move_robot(game, 1);
    }
}

// --- Halftime 3, the slide -------------------------------------------------------

constexpr float upper_floor_end = 144;

void slide_scenery(Game& game) {
    Video& video = game.m.video;
    draw_platform(video, 0, 150, 110);
    draw_platform(video, 80, 200, 150);
    video.draw_line(80, 111, 86, 111, 2);
    for (int i = 0; i <= 4; i += 2) video.draw_line(80 + i, 111, 117 + i, 148, 2);
    video.draw_line(117, 148, 123, 148, 2);
}

// The robots keep to the upper floor and stop at its end.
void slide_robots(Game& game, int) {
    GameState& s = game.s;
    if (s.robot_x[1] == upper_floor_end) s.robot_direction[0] = s.robot_direction[1] = 0;
    move_robot(game, 0);
    move_robot(game, 1);
}

// --- Halftime 4, the mover -------------------------------------------------------

constexpr float mover_row = 110;
constexpr float mover_start = 101;
// Kib must be 5 pixels onto the mover for it to go.
constexpr MoverRun halftime_mover = {.row = mover_row, .lead = 5, .stop = 185};
constexpr std::array<float, 2> stranded_x = {93, 85};

void mover_scenery(Game& game) {
    Video& video = game.m.video;
    draw_platform(video, 0, 100, 110);
    game.s.mover_x[0] = mover_start;
    put_mover(game, game.s.mover_x[0], mover_row);
    draw_platform(video, 200, 250, 110);
    draw_ladder(video, 220, 111, 9, 2);
    draw_platform(video, 200, 250, 150);
}

// The mover carries Kib over the gap; the slow robots are stranded at the platform's end.
void mover_and_robots(Game& game, int) {
    GameState& s = game.s;
    mover_follows_hero(game, halftime_mover);
    for (int i = 0; i < 2; ++i)
        if (s.robot_x[i] == stranded_x[i]) s.robot_direction[i] = 0;
    move_robot(game, 0);
    move_robot(game, 1);
}

// --- Halftime 5, the press -------------------------------------------------------

constexpr int crossbar_top = 131;
constexpr int crossbar_bottom = 149;

void press_scenery(Game& game) {
    Video& video = game.m.video;
    draw_platform(video, 0, 319, 150);
    draw_platform(video, 100, 190, 100);
    draw_ladder(video, 157, 101, 12, 1);
    video.fill_box(105, 102, 125, 115, 2);
    video.draw_box(105, 116, 125, 150, 3);
    video.fill_box(113, 116, 117, 130, 3);
    video.draw_line(110, crossbar_top, 120, crossbar_top, 3);
}

// The robot walks in from beyond the left edge; it is first drawn at x 0.
void press_robot(Game& game, int) {
    GameState& s = game.s;
    if (s.robot_x[0] < 0) {
        s.robot_x[0] += 1;
        return;
    }
    if (s.robot_x[0] == 0) put_robot(game, 0);
    move_robot(game, 0);
}

// The crossbar comes down, the rod growing behind it, wiping whatever it passes.
void press_comes_down(Game& game) {
    Video& video = game.m.video;
    for (int r = crossbar_top; r <= crossbar_bottom; ++r) {
        video.draw_line(110, r - 1, 120, r - 1, 0);
        video.draw_line(113, r - 1, 117, r - 1, 3);
        video.draw_line(110, r, 120, r, 3);
        game.m.pause(press_line_pause_iterations);
    }
    game.m.pause(press_final_pause_iterations);
}

const std::array<Halftime, 5>& halftimes() {
    static const std::array<Halftime, 5> table = {{
        {
            .steps = 140,
            .draw_scenery = gap_scenery,
            .hero_start = {50, 98},
            .hero_dx = 1,
            .robots = {{-10, 98, 1}, {-30, 98, 1}, {-50, 98, 1}},
            .robots_enter = RobotsEnter::WalkInFromLeft,
            .own_hero_rule = gap_hero,
            .others = gap_robots,
        },
        {
            .steps = 100,
            .draw_scenery = ladder_scenery,
            .hero_start = {117, 138},
            .hero_dx = 1,
            .robots = {{85, 138, 1}, {230, 138, -1}},
            .robots_enter = RobotsEnter::DrawnAtStart,
            .course = {{.at_x = 157, .dx = 0, .dy = -1}, {.at_y = 98, .dy = 0}},
            .others = ladder_robots,
        },
        {
            .steps = 150,
            .draw_scenery = slide_scenery,
            .hero_start = {40, 98},
            .hero_dx = 1,
            .robots = {{0, 98, 1}, {10, 98, 1}},
            .robots_enter = RobotsEnter::DrawnAtStart,
            .course = {{.at_x = 80, .dy = 1}, {.at_x = 120, .dy = 0}},
            .others = slide_robots,
        },
        {
            .steps = 200,
            .draw_scenery = mover_scenery,
            .hero_start = {80, 98},
            .hero_dx = 1,
            .robots = {{20, 98, 0.5F}, {0, 98, 0.5F}},
            .robots_enter = RobotsEnter::DrawnAtStart,
            .course = {{.at_x = 220, .dx = 0, .dy = 1}, {.at_y = 138, .dx = 1, .dy = 0}},
            .others = mover_and_robots,
        },
        {
            .steps = 168,
            .draw_scenery = press_scenery,
            .hero_start = {90, 138},
            .hero_dx = 1,
            .robots = {{-55, 138, 1}},
            .robots_enter = RobotsEnter::WalkInFromLeft,
            .course = {{.at_x = 157, .dx = 0, .dy = -1},
                       {.at_y = 88, .dx = -1, .dy = 0},
                       {.at_x = 112, .at_y = 88, .dx = 0, .dy = 0}},
            .others = press_robot,
            .pace = StepPace::CountedPause,
            .finale = press_comes_down,
        },
    }};
    return table;
}

void place_actors(Game& game, const Halftime& h) {
    GameState& s = game.s;
    s.hero_x = h.hero_start.x;
    s.hero_y = h.hero_start.y;
    s.walk_direction = h.hero_dx;
    s.vertical_direction = 0;
    s.jump_counter = 0;
    for (std::size_t i = 0; i < h.robots.size(); ++i) {
        s.robot_x[i] = h.robots[i].x;
        s.robot_y[i] = h.robots[i].y;
        s.robot_direction[i] = h.robots[i].step;
    }
    put_hero(game);
    if (h.robots_enter == RobotsEnter::DrawnAtStart)
        for (std::size_t i = 0; i < h.robots.size(); ++i) put_robot(game, static_cast<int>(i));
}

}  // namespace

void run_halftime(Game& game, int number) {
    if (number < 1 || number > static_cast<int>(halftimes().size()))
        throw std::out_of_range("no halftime " + std::to_string(number));
    report_screen(game, Screen::Halftime, static_cast<float>(number));
    const Halftime& h = halftimes()[number - 1];

    // The escape screen stays: the scenery goes on top of it.
    h.draw_scenery(game);
    place_actors(game, h);

    for (int step = 1; step <= h.steps; ++step) {
        if (h.pace == StepPace::CountedPause) game.m.pause(press_step_pause_iterations);
        if (h.own_hero_rule != nullptr)
            h.own_hero_rule(game);
        else
            follow_course(game, h.course);
        h.others(game, step);
        if (h.pace == StepPace::HalftimeStep)
            game.m.wait(timing::halftime_step_us, CheckPoint::HalftimeStep);
    }
    if (h.finale != nullptr) h.finale(game);
}

}  // namespace kib
