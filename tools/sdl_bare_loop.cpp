// The yardstick the benchmark script holds the window host against: a bare SDL2 loop that
// does what the window host does and nothing else. A 320x200 picture of one byte a pixel
// (four colours through a palette) is scaled nearest-neighbour into the window surface
// itself, with SDL's framebuffer acceleration off, and the window is updated only when the
// picture changed, on absolute deadlines at the game's rate.
//
//   kib_sdl_bare_loop MODE [--size WxH] [--rate PRESENTS_PER_SECOND] [--seconds S]
//
//   play   two 7x12 sprites move every main tick (33 333 us), so every tick presents
//   title  one sprite moves, and the window is updated, RATE times a second (by default
//          the title's pass: a key poll of 1 ms and a pause of 50, 19.6 a second)
//   idle   nothing changes after the first frame: it waits for events, looking round once
//          a second, as a host can while the game waits for a key
//
// The window is 960x720 unless --size says otherwise; the loop runs until the window is
// closed, SIGTERM, or S seconds. With KIB_TIMING_LOG naming a file it writes the moments
// it presents as the game's window host does: "first-present-at MS" once, then
// "present-at MS" for every present, in milliseconds on the monotonic clock.
#include <SDL.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Micros = std::int64_t;
using Clock = std::chrono::steady_clock;

constexpr int picture_width = 320;
constexpr int picture_height = 200;
constexpr Micros tick_us = 33'333;
// The title's pass: one empty key poll of 1 ms and a counted pause of 50 iterations.
constexpr double title_rate = 1'000.0 / 51;
// With nothing to show, the loop still looks round this often (to end after --seconds).
constexpr Micros look_round_us = 1'000'000;

constexpr int sprite_width = 7;
constexpr int sprite_height = 12;

enum class Mode { play, title, idle };

struct Options {
    Mode mode = Mode::play;
    int width = 960;
    int height = 720;
    double rate = title_rate;
    std::optional<double> seconds;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Micros monotonic_now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(Clock::now().time_since_epoch()).count();
}

// --- the command line ---

double positive_number(std::string_view option, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0)) {
        throw UsageError(std::string(option) + " takes a positive number, not '" +
                         std::string(text) + "'");
    }
    return value;
}

void read_size(std::string_view text, Options& options) {
    const auto x = text.find('x');
    int width = 0;
    int height = 0;
    const char* end = text.data() + text.size();
    const bool read = x != std::string_view::npos &&
                      std::from_chars(text.data(), text.data() + x, width).ptr == text.data() + x &&
                      std::from_chars(text.data() + x + 1, end, height).ptr == end;
    if (!read || width < 1 || height < 1) {
        throw UsageError("--size takes WIDTHxHEIGHT, not '" + std::string(text) + "'");
    }
    options.width = width;
    options.height = height;
}

Mode read_mode(std::string_view text) {
    if (text == "play") return Mode::play;
    if (text == "title") return Mode::title;
    if (text == "idle") return Mode::idle;
    throw UsageError("the mode is play, title or idle, not '" + std::string(text) + "'");
}

Options read_options(int argc, char** argv) {
    if (argc < 2) throw UsageError("usage: kib_sdl_bare_loop play|title|idle [options]");
    Options options;
    options.mode = read_mode(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
        const std::string_view value = argv[++i];
        if (option == "--size") {
            read_size(value, options);
        } else if (option == "--rate") {
            options.rate = positive_number(option, value);
        } else if (option == "--seconds") {
            options.seconds = positive_number(option, value);
        } else {
            throw UsageError("unknown option '" + std::string(option) + "'");
        }
    }
    return options;
}

// --- the picture ---

// A sprite moved by XOR, as the game moves its actors: put once to erase, once to draw.
struct Sprite {
    int x;
    int y;
    int step;  // columns a move, its sign the direction
};

class Picture {
  public:
    Picture() : pixels_(picture_width * picture_height, 0) {
        // Some scenery, so the picture is no flat colour: a floor and two ledges.
        fill_row(190, 0, picture_width, 2);
        fill_row(120, 40, 140, 1);
        fill_row(80, 180, 300, 3);
    }

    const std::uint8_t* row(int y) const { return pixels_.data() + y * picture_width; }

    void put(const Sprite& sprite) {
        for (int y = 0; y < sprite_height; ++y) {
            for (int x = 0; x < sprite_width; ++x) {
                const auto colour = static_cast<std::uint8_t>(1 + (x + y) % 3);
                pixels_[(sprite.y + y) * picture_width + sprite.x + x] ^= colour;
            }
        }
    }

    void move(Sprite& sprite) {
        put(sprite);
        const int next = sprite.x + sprite.step;
        if (next < 0 || next + sprite_width > picture_width) sprite.step = -sprite.step;
        sprite.x += sprite.step;
        put(sprite);
    }

  private:
    void fill_row(int y, int from, int to, std::uint8_t colour) {
        std::memset(pixels_.data() + y * picture_width + from, colour, to - from);
    }

    std::vector<std::uint8_t> pixels_;
};

// Which source column (or row) each destination column (or row) shows.
std::vector<int> nearest_map(int source, int destination) {
    std::vector<int> map(destination);
    for (int i = 0; i < destination; ++i) {
        map[i] = static_cast<int>((static_cast<std::int64_t>(i) * source) / destination);
    }
    return map;
}

// --- the window ---

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

class SdlVideo {
  public:
    SdlVideo() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    }
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

class TimingLog {
  public:
    TimingLog() {
        const char* path = SDL_getenv("KIB_TIMING_LOG");
        if (path != nullptr && *path != '\0') file_.reset(std::fopen(path, "w"));
    }
    void presented(Micros at) {
        if (!file_) return;
        const double ms = static_cast<double>(at) / 1000;
        if (!first_written_) std::fprintf(file_.get(), "first-present-at %.3f\n", ms);
        first_written_ = true;
        std::fprintf(file_.get(), "present-at %.3f\n", ms);
        std::fflush(file_.get());
    }

  private:
    std::unique_ptr<FILE, int (*)(FILE*)> file_{nullptr, &std::fclose};
    bool first_written_ = false;
};

class Window {
  public:
    explicit Window(const Options& options)
        : window_(SDL_CreateWindow("sdl_bare_loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, 0)) {
        if (!window_) throw std::runtime_error(SDL_GetError());
    }

    // Scales the whole picture into the window surface and shows it.
    void present(const Picture& picture) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        if (surface == nullptr) throw std::runtime_error(SDL_GetError());
        if (surface->format->BytesPerPixel != 4) {
            throw std::runtime_error("the window surface is not 32 bits a pixel");
        }
        fit_to(surface);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        scale_into(picture, surface);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_.get());
    }

  private:
    void fit_to(const SDL_Surface* surface) {
        if (surface->w == width_ && surface->h == height_) return;
        width_ = surface->w;
        height_ = surface->h;
        columns_ = nearest_map(picture_width, width_);
        rows_ = nearest_map(picture_height, height_);
        // Cyan, magenta and white on black, as the game's foreground colours.
        constexpr std::array<std::array<Uint8, 3>, 4> rgb{
            {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            palette_[i] = SDL_MapRGB(surface->format, rgb[i][0], rgb[i][1], rgb[i][2]);
        }
    }

    void scale_into(const Picture& picture, SDL_Surface* surface) const {
        auto* out = static_cast<std::uint8_t*>(surface->pixels);
        const std::size_t line_bytes = columns_.size() * sizeof(std::uint32_t);
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(out + y * surface->pitch);
            if (y > 0 && rows_[y] == rows_[y - 1]) {
                // The same picture row again: copy the line just written.
                std::memcpy(line, out + (y - 1) * surface->pitch, line_bytes);
                continue;
            }
            const std::uint8_t* in = picture.row(rows_[y]);
            for (int x = 0; x < width_; ++x) line[x] = palette_[in[columns_[x]] & 3];
        }
    }

    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> columns_;
    std::vector<int> rows_;
    std::array<std::uint32_t, 4> palette_{};
};

// --- the loop ---

class BareLoop {
  public:
    explicit BareLoop(const Options& options) : options_(options), window_(options) {}

    void run() {
        const Micros started = monotonic_now();
        const Micros period = period_of_changes();
        const Micros end = options_.seconds ? started + static_cast<Micros>(*options_.seconds * 1e6)
                                            : std::numeric_limits<Micros>::max();
        present();
        for (Micros deadline = started + period;; deadline += period) {
            if (!wait_until(deadline) || deadline >= end) return;
            change_picture();
            if (changed_) present();
        }
    }

  private:
    Micros period_of_changes() const {
        switch (options_.mode) {
            case Mode::play:
                return tick_us;
            case Mode::title:
                return std::llround(1e6 / options_.rate);
            case Mode::idle:
                return look_round_us;
        }
        return tick_us;
    }

    void change_picture() {
        switch (options_.mode) {
            case Mode::play:
                picture_.move(hero_);
                picture_.move(robot_);
                changed_ = true;
                break;
            case Mode::title:
                picture_.move(hero_);
                changed_ = true;
                break;
            case Mode::idle:
                break;
        }
    }

    void present() {
        window_.present(picture_);
        changed_ = false;
        log_.presented(monotonic_now());
    }

    // Handles events until the deadline, sleeping in SDL's event wait while a whole
    // millisecond is left, then to the deadline itself. False when asked to end.
    bool wait_until(Micros deadline) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (!handle(event)) return false;
        }
        for (Micros left = deadline - monotonic_now(); left > 0;
             left = deadline - monotonic_now()) {
            if (left < 1'000) {
                std::this_thread::sleep_for(std::chrono::microseconds(left));
                continue;
            }
            if (SDL_WaitEventTimeout(&event, static_cast<int>(left / 1'000)) != 0 &&
                !handle(event)) {
                return false;
            }
        }
        return true;
    }

    bool handle(const SDL_Event& event) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            changed_ = true;  // shown again at the next deadline
        }
        return true;
    }

    Options options_;
    SdlVideo video_;
    Window window_;
    Picture picture_;
    TimingLog log_;
    Sprite hero_{20, 108, 1};
    Sprite robot_{280, 178, -1};
    bool changed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        BareLoop(read_options(argc, argv)).run();
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "kib_sdl_bare_loop: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kib_sdl_bare_loop: %s\n", e.what());
        return 1;
    }
}
