// The yardstick for the SDL host's CPU time: a bare SDL2 loop that uploads a changing
// 320x200 picture into a streaming texture and presents it, at the game's tick rate, for
// a given number of seconds, sleeping between frames. It uses whatever video and render
// drivers the environment picks, as the game does.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int scale = argc > 2 ? std::atoi(argv[2]) : 3;
    constexpr int width = 320;
    constexpr int height = 200;
    constexpr double period_ms = 1000.0 / 30.0;  // one main tick

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_bare_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare loop", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         width * scale, height * scale * 6 / 5, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "sdl_bare_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, width * scale, height * scale * 6 / 5);
    std::vector<std::uint32_t> pixels(width * height);
    const std::uint64_t start = SDL_GetTicks64();
    double next = static_cast<double>(start);
    for (std::uint32_t frame = 0;; ++frame) {
        const std::uint64_t now = SDL_GetTicks64();
        if (now - start >= static_cast<std::uint64_t>(seconds * 1000)) break;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        // A sprite's worth of change each frame, like a tick of play.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 7; ++x) pixels[(y + 100) * width + (frame + x) % width] ^= 0xFFFFFF;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        next += period_ms;
        const double wait = next - static_cast<double>(SDL_GetTicks64());
        if (wait > 0) SDL_Delay(static_cast<std::uint32_t>(wait));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
