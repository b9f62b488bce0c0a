// The PC keyboard buffer and the keys the game reads from it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kib {

// What poll_key returns: "" no key, one character, or character 0 and a scan code.
// Made once, in keyboard.cpp: inline strings would be made again by every file that sees
// them, each with start-up code of its own.
namespace keys {
extern const std::string none;
extern const std::string left;
extern const std::string right;
extern const std::string up;
extern const std::string down;
extern const std::string end;
extern const std::string page_down;
extern const std::string space;
extern const std::string escape;
extern const std::string enter;
extern const std::string backspace;
}  // namespace keys

class KeyBuffer {
  public:
    static constexpr std::size_t capacity = 15;

    // A key pressed: false (and dropped) when the buffer is full.
    bool push(std::string key);
    // The oldest key, or "" when none is waiting.
    std::string poll() {
        if (keys_.empty()) return {};  // nearly every poll: checked where it is asked
        return take_oldest();
    }
    void flush() { keys_.clear(); }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    bool full() const { return keys_.size() >= capacity; }

  private:
    std::string take_oldest();

    std::deque<std::string> keys_;
};

// A key name of the input script (Left, Space, a printable character ...) as poll_key
// returns it; throws std::invalid_argument for an unknown name.
std::string key_from_name(std::string_view name);
// The script name of a key as poll_key returns it (for recordings).
std::string key_name(std::string_view key);

}  // namespace kib
