// The page's side of the browser host: functions in JavaScript (library_kib.js, which
// hands each call on to page.js). The host calls them at its waiting points; the page
// never calls into the game, it queues what happens for the next waiting point.
#pragma once

#include <cstdint>

namespace kib {

// What the page has queued for the host, oldest first.
enum class PageInput {
    None = 0,
    Key = 1,           // a key went down (or repeats)
    FocusLost = 2,     // the tab was hidden or the page lost the focus
    Click = 3,         // a click on the picture
    EndRun = 4,        // the page starts the game anew (a recording to watch, a new table)
    AudioStarted = 5,  // the page may play sound from now on
    KeyUp = 6,         // a key was let go
    Volume = 7,        // the page's volume control moved: the volume (0 to 100) in flags
};

// The flags of a PageInput::Key.
namespace key_flags {
inline constexpr int alt = 1;
inline constexpr int num_lock = 2;
inline constexpr int repeat = 4;
}  // namespace key_flags

}  // namespace kib

extern "C" {
// The picture's shape on the page: 4:3 (the old tall pixels) or square pixels.
void kib_page_picture_shape(int four_by_three);
// Shows a picture of width x height RGBA pixels on the canvas.
void kib_page_present(const std::uint8_t* rgba, int width, int height);
// The text cursor, drawn by the page over the picture: a rectangle in the picture's
// pixels, blinking.
void kib_page_cursor(int visible, int left, int top, int width, int height, int picture_width,
                     std::uint32_t rgb);
// The next queued input: its kind (a PageInput); for a key its KeyboardEvent.code, and
// going down the text it types (or "") and its flags.
int kib_page_next_input(char* code, int code_size, char* text, int text_size, int* flags);
// The first game controller attached: 1 and its left stick and buttons, or 0 for none.
int kib_page_gamepad(float* stick_x, float* stick_y, std::uint32_t* buttons);
// Sleeps this long or until the page queues input; 0 only gives the browser its turn.
void kib_page_sleep(int milliseconds);
void kib_page_paused(int paused);
void kib_page_notice(const char* text);
void kib_page_toggle_full_screen();
// Offers the bytes to the player as a file to save.
void kib_page_download(const char* name, const std::uint8_t* bytes, int size, const char* type);
// The PNG kib.screenshot() hands out, kept by the page.
void kib_page_keep_screenshot(const std::uint8_t* bytes, int size);
// The game's clock in milliseconds, for kib.virtualTimeMs().
void kib_page_clock(double virtual_ms);
// Opens the page's audio (held until the player's first key or click): its sample rate,
// or 0 when it has none.
int kib_page_audio_open();
// Seconds of sound queued ahead of what the device plays now, or -1 while it plays none.
double kib_page_audio_ahead();
// Queues samples (mono, -1..1) after those queued.
void kib_page_audio_play(const float* samples, int count);
// The volume the host plays at from now on (0 to 100); by_key: the volume keys set it.
void kib_page_volume(int volume, int by_key);
}
